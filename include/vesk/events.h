// SPDX-License-Identifier: MIT
/*
 * Event service (tev, wsnt, wstop): capabilities, event properties,
 * pull-point and base-notification subscriptions and their management, pull
 * points, notification messages, the inbound one-way Notify, the deferred
 * PullMessages pair and the outbound Notify.
 *
 * The operations run on eight bindings, the infix of their skeleton and
 * handler names: tes_e (event port), tes_np (notification producer),
 * tes_psmb (pausable subscription manager), tes_sm (subscription manager),
 * tes_cppb (pull-point factory), tes_ppb (pull point), tes_pps (pull-point
 * subscription), tes_nc (notification consumer).  Their records carry the
 * tev and wsnt prefixes of the elements they read and write.
 */
#ifndef VESK_EVENTS_H
#define VESK_EVENTS_H

#include "vesk/headers.h"
#include "vesk/media.h"
#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- enumerations ------------------------------------------------------- */

#define VESK_ENUM_tt__PropertyOperation(E)                \
  E(tt__PropertyOperation__Initialized, "Initialized")    \
  E(tt__PropertyOperation__Deleted,     "Deleted")        \
  E(tt__PropertyOperation__Changed,     "Changed")

/* ---- capabilities and topic set --------------------------------------- */

#define VESK_FIELDS_tev__Capabilities(F)                                    \
  F(__any,                                        ANY,  LIST, 0, EL,   0)   \
  F(WSSubscriptionPolicySupport,                  BOOL, PTR,  0, ATTR, 0)   \
  F(WSPullPointSupport,                           BOOL, PTR,  0, ATTR, 0)   \
  F(WSPausableSubscriptionManagerInterfaceSupport, BOOL, PTR, 0, ATTR, 0)   \
  F(MaxNotificationProducers,                     INT,  PTR,  0, ATTR, 0)   \
  F(MaxPullPoints,                                INT,  PTR,  0, ATTR, 0)   \
  F(PersistentNotificationStorage,                BOOL, PTR,  0, ATTR, 0)   \
  F(__anyAttribute,                               ANY,  VAL,  0, ATTR, 0)
/* The literal elements come first, the literal mixed content after them. */
#define VESK_FIELDS_wstop__Documentation(F) \
  F(__any,   ANY, LIST, 0, EL,   0)         \
  F(__mixed, ANY, VAL,  0, TEXT, 0)
/* The topic tree is the host's literal XML, one element per top-level topic. */
#define VESK_FIELDS_wstop__TopicSetType(F)                       \
  F(documentation,  REC, PTR,  0, EL,   wstop__Documentation)    \
  F(__any,          ANY, LIST, 0, EL,   0)                       \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS__tev__CreatePullPointSubscription_SubscriptionPolicy(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__Subscribe_SubscriptionPolicy(F) \
  F(__any, ANY, LIST, 0, EL, 0)

/* ---- notification messages -------------------------------------------- */

#define VESK_FIELDS_tt__MessageExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* One event message: UtcTime and PropertyOperation are attributes. */
#define VESK_FIELDS__tt__Message(F)                                        \
  F(Source,            REC,  PTR, 0, EL,   tt__ItemList)                   \
  F(Key,               REC,  PTR, 0, EL,   tt__ItemList)                   \
  F(Data,              REC,  PTR, 0, EL,   tt__ItemList)                   \
  F(Extension,         REC,  PTR, 0, EL,   tt__MessageExtension)           \
  F(UtcTime,           DT,   VAL, 1, ATTR, 0)                              \
  F(PropertyOperation, ENUM, PTR, 0, ATTR, tt__PropertyOperation)          \
  F(__anyAttribute,    ANY,  VAL, 0, ATTR, 0)
/* "wsnt:Message": the ONVIF messages only; other children are skipped. */
#define VESK_FIELDS__wsnt__NotificationMessageHolderType_Message(F) \
  F(Message, REC, ARR, 0, EL, _tt__Message, "tt:Message")
#define VESK_FIELDS_wsnt__NotificationMessageHolderType(F)                                     \
  F(SubscriptionReference, REC, PTR, 0, EL, wsa5__EndpointReferenceType)                       \
  F(Topic,                 REC, PTR, 0, EL, wsnt__TopicExpressionType)                         \
  F(ProducerReference,     REC, PTR, 0, EL, wsa5__EndpointReferenceType)                       \
  F(Message,               REC, VAL, 1, EL, _wsnt__NotificationMessageHolderType_Message)

/* ---- requests and responses ------------------------------------------- */

#define VESK_FIELDS__tev__GetServiceCapabilities(F)
#define VESK_FIELDS__tev__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, tev__Capabilities)
/* InitialTerminationTime is the text as sent: a dateTime or a duration. */
#define VESK_FIELDS__tev__CreatePullPointSubscription(F)                                          \
  F(Filter,                 REC, PTR,  0, EL, wsnt__FilterType)                                   \
  F(InitialTerminationTime, STR, PTR,  0, EL, 0)                                                  \
  F(SubscriptionPolicy,     REC, PTR,  0, EL, _tev__CreatePullPointSubscription_SubscriptionPolicy) \
  F(__any,                  ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__tev__CreatePullPointSubscriptionResponse(F)                        \
  F(SubscriptionReference, REC, VAL,  1, EL, wsa5__EndpointReferenceType)               \
  F(CurrentTime,           DT,  VAL,  1, EL, 0, "wsnt:CurrentTime")                     \
  F(TerminationTime,       DT,  VAL,  1, EL, 0, "wsnt:TerminationTime")                 \
  F(__any,                 ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__tev__GetEventProperties(F)
#define VESK_FIELDS__tev__GetEventPropertiesResponse(F)                                   \
  F(TopicNamespaceLocation,          STR,  ARR,  0, EL, 0)                                \
  F(FixedTopicSet,                   BOOL, VAL,  1, EL, 0, "wsnt:FixedTopicSet")          \
  F(TopicSet,                        REC,  PTR,  0, EL, wstop__TopicSetType, "wstop:TopicSet") \
  F(TopicExpressionDialect,          STR,  ARR,  0, EL, 0, "wsnt:TopicExpressionDialect") \
  F(MessageContentFilterDialect,     STR,  ARR,  0, EL, 0)                                \
  F(ProducerPropertiesFilterDialect, STR,  ARR,  0, EL, 0)                                \
  F(MessageContentSchemaLocation,    STR,  ARR,  0, EL, 0)                                \
  F(__any,                           ANY,  LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__Subscribe(F)                                                  \
  F(ConsumerReference,      REC, VAL,  1, EL, wsa5__EndpointReferenceType)               \
  F(Filter,                 REC, PTR,  0, EL, wsnt__FilterType)                          \
  F(InitialTerminationTime, STR, PTR,  0, EL, 0)                                         \
  F(SubscriptionPolicy,     REC, PTR,  0, EL, _wsnt__Subscribe_SubscriptionPolicy)       \
  F(__any,                  ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__SubscribeResponse(F)                          \
  F(SubscriptionReference, REC, VAL,  1, EL, wsa5__EndpointReferenceType) \
  F(CurrentTime,           DT,  PTR,  0, EL, 0)                          \
  F(TerminationTime,       DT,  PTR,  0, EL, 0)                          \
  F(__any,                 ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__GetCurrentMessage(F)                \
  F(Topic, REC, PTR,  1, EL, wsnt__TopicExpressionType)        \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__GetCurrentMessageResponse(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__Renew(F)             \
  F(TerminationTime, STR, PTR,  1, EL, 0)       \
  F(__any,           ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__RenewResponse(F)     \
  F(TerminationTime, DT,  VAL,  1, EL, 0)       \
  F(CurrentTime,     DT,  PTR,  0, EL, 0)       \
  F(__any,           ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__Unsubscribe(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__UnsubscribeResponse(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__PauseSubscription(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__PauseSubscriptionResponse(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__ResumeSubscription(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__ResumeSubscriptionResponse(F) \
  F(__any, ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__wsnt__CreatePullPoint(F) \
  F(__any,          ANY, LIST, 0, EL,   0)    \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS__wsnt__CreatePullPointResponse(F)                 \
  F(PullPoint,      REC, VAL,  1, EL,   wsa5__EndpointReferenceType)  \
  F(__any,          ANY, LIST, 0, EL,   0)                            \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS__wsnt__DestroyPullPoint(F) \
  F(__any,          ANY, LIST, 0, EL,   0)     \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS__wsnt__DestroyPullPointResponse(F) \
  F(__any,          ANY, LIST, 0, EL,   0)             \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
/* MaximumNumber is the text as sent, not converted. */
#define VESK_FIELDS__wsnt__GetMessages(F)       \
  F(MaximumNumber,  STR, PTR,  0, EL,   0)      \
  F(__any,          ANY, LIST, 0, EL,   0)      \
  F(__anyAttribute, ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS__wsnt__GetMessagesResponse(F)                                     \
  F(NotificationMessage, REC, ARR,  0, EL,   wsnt__NotificationMessageHolderType)     \
  F(__any,               ANY, LIST, 0, EL,   0)                                       \
  F(__anyAttribute,      ANY, VAL,  0, ATTR, 0)
#define VESK_FIELDS__wsnt__Notify(F)                                                  \
  F(NotificationMessage, REC, ARR,  0, EL, wsnt__NotificationMessageHolderType)       \
  F(__any,               ANY, LIST, 0, EL, 0)
/* Timeout is the duration text as sent. */
#define VESK_FIELDS__tev__PullMessages(F)   \
  F(Timeout,      STR, PTR,  1, EL, 0)      \
  F(MessageLimit, INT, VAL,  1, EL, 0)      \
  F(__any,        ANY, LIST, 0, EL, 0)
#define VESK_FIELDS__tev__PullMessagesResponse(F)                                     \
  F(CurrentTime,         DT,  VAL, 1, EL, 0)                                          \
  F(TerminationTime,     DT,  VAL, 1, EL, 0)                                          \
  F(NotificationMessage, REC, ARR, 0, EL, wsnt__NotificationMessageHolderType,        \
    "wsnt:NotificationMessage")
#define VESK_FIELDS__tev__Seek(F)     \
  F(UtcTime, DT,   VAL,  1, EL, 0)    \
  F(Reverse, BOOL, PTR,  0, EL, 0)    \
  F(__any,   ANY,  LIST, 0, EL, 0)
#define VESK_FIELDS__tev__SeekResponse(F)
#define VESK_FIELDS__tev__SetSynchronizationPoint(F)
#define VESK_FIELDS__tev__SetSynchronizationPointResponse(F)

/* ---- lists ---------------------------------------------------------------- */

#define VESK_EVENTS_ENUMS(X) \
  X(tt__PropertyOperation)

/* Records of this header, every record after the records it holds:
 * X(record), or X(record, "schema type") where the name does not give it. */
#define VESK_EVENTS_RECORDS(X)                                          \
  X(tev__Capabilities)                                                  \
  X(wstop__Documentation,                   "wstop:Documentation")      \
  X(wstop__TopicSetType)                                                \
  X(_tev__CreatePullPointSubscription_SubscriptionPolicy)               \
  X(_wsnt__Subscribe_SubscriptionPolicy)                                \
  X(tt__MessageExtension)                                               \
  X(_tt__Message)                                                       \
  X(_wsnt__NotificationMessageHolderType_Message)                       \
  X(wsnt__NotificationMessageHolderType)                                \
  X(_tev__GetServiceCapabilities)                                       \
  X(_tev__GetServiceCapabilitiesResponse)                               \
  X(_tev__CreatePullPointSubscription)                                  \
  X(_tev__CreatePullPointSubscriptionResponse)                          \
  X(_tev__GetEventProperties)                                           \
  X(_tev__GetEventPropertiesResponse)                                   \
  X(_wsnt__Subscribe)                                                   \
  X(_wsnt__SubscribeResponse)                                           \
  X(_wsnt__GetCurrentMessage)                                           \
  X(_wsnt__GetCurrentMessageResponse)                                   \
  X(_wsnt__Renew)                                                       \
  X(_wsnt__RenewResponse)                                               \
  X(_wsnt__Unsubscribe)                                                 \
  X(_wsnt__UnsubscribeResponse)                                         \
  X(_wsnt__PauseSubscription)                                           \
  X(_wsnt__PauseSubscriptionResponse)                                   \
  X(_wsnt__ResumeSubscription)                                          \
  X(_wsnt__ResumeSubscriptionResponse)                                  \
  X(_wsnt__CreatePullPoint)                                             \
  X(_wsnt__CreatePullPointResponse)                                     \
  X(_wsnt__DestroyPullPoint)                                            \
  X(_wsnt__DestroyPullPointResponse)                                    \
  X(_wsnt__GetMessages)                                                 \
  X(_wsnt__GetMessagesResponse)                                         \
  X(_wsnt__Notify)                                                      \
  X(_tev__PullMessages)                                                 \
  X(_tev__PullMessagesResponse)                                         \
  X(_tev__Seek)                                                         \
  X(_tev__SeekResponse)                                                 \
  X(_tev__SetSynchronizationPoint)                                      \
  X(_tev__SetSynchronizationPointResponse)

/* Request-response operations: X(binding, operation, namespace of the
 * records _<namespace>__<operation> and _<namespace>__<operation>Response). */
#define VESK_EVENTS_OPERATIONS(X)                                                                                                       \
  X(tes_e,    GetServiceCapabilities,      tev)  /* request: nothing; response: the event service's capabilities */                     \
  X(tes_e,    CreatePullPointSubscription, tev)  /* request: filter, termination time, policy; response: pull point reference, times */ \
  X(tes_e,    GetEventProperties,          tev)  /* request: nothing; response: topic set, topic and filter dialects, schemas */        \
  X(tes_np,   Subscribe,                   wsnt) /* request: consumer, filter, termination time, policy; response: reference, times */  \
  X(tes_np,   GetCurrentMessage,           wsnt) /* request: a topic; response: the topic's last message, as literal XML */             \
  X(tes_psmb, Renew,                       wsnt) /* request: a termination time; response: the one granted, the current time */         \
  X(tes_psmb, Unsubscribe,                 wsnt) /* request: extensions only; response: extensions only */                              \
  X(tes_psmb, PauseSubscription,           wsnt) /* request: extensions only; response: extensions only */                              \
  X(tes_psmb, ResumeSubscription,          wsnt) /* request: extensions only; response: extensions only */                              \
  X(tes_sm,   Renew,                       wsnt) /* request: a termination time; response: the one granted, the current time */         \
  X(tes_sm,   Unsubscribe,                 wsnt) /* request: extensions only; response: extensions only */                              \
  X(tes_cppb, CreatePullPoint,             wsnt) /* request: extensions only; response: the new pull point's address */                 \
  X(tes_ppb,  DestroyPullPoint,            wsnt) /* request: extensions only; response: extensions only */                              \
  X(tes_ppb,  GetMessages,                 wsnt) /* request: the most messages wanted; response: the messages waiting */                \
  X(tes_pps,  PullMessages,                tev)  /* request: time-out, message limit; response: current, termination time, messages */  \
  X(tes_pps,  Seek,                        tev)  /* request: a UTC time, whether backwards; response: nothing */                        \
  X(tes_pps,  SetSynchronizationPoint,     tev)  /* request: nothing; response: nothing (current states follow) */
/* One-way operations: the handler takes the request only, nothing is
 * written back. */
#define VESK_EVENTS_ONEWAY(X) \
  X(tes_nc,  Notify, wsnt)    \
  X(tes_ppb, Notify, wsnt)

#define VESK_DECLARE_ENUMS VESK_EVENTS_ENUMS
#define VESK_DECLARE_RECORDS VESK_EVENTS_RECORDS
#define VESK_DECLARE_BORROWED VESK_EVENTS_OPERATIONS
#include "vesk/declare.h"

VESK_EXTERN_C_BEGIN
/* The one-way Notify skeletons and their handlers. */
VESK_API int soap_serve___tes_nc__Notify(struct soap *);
VESK_API int soap_serve___tes_ppb__Notify(struct soap *);
int __tes_nc__Notify(struct soap *, struct _wsnt__Notify *);
int __tes_ppb__Notify(struct soap *, struct _wsnt__Notify *);

/* PullMessages answered later: the receive half reads the request and calls
 * __tes_pps__PullMessages (its response is dropped, nothing is written); the
 * send half writes the response filled later, on the same untouched
 * context, with the header records it still holds.  Each returns 0 or the
 * runtime's error code. */
VESK_API int soap_recv_PullMessages(struct soap *);
VESK_API int soap_send_PullMessages(struct soap *, struct _tev__PullMessagesResponse *);

/* Send one wsnt:Notify to endpoint with the SOAP action (null: none), both
 * as given, on a context the host owns; no reply is read.  0 when sent (the
 * connection is left open), else the runtime's error code (the connection is
 * closed). */
VESK_API int soap_send___tes_nc__Notify(struct soap *, const char *endpoint, const char *action,
                                        struct _wsnt__Notify *);
VESK_EXTERN_C_END

#endif
