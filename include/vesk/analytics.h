// SPDX-License-Identifier: MIT
/*
 * Analytics service (tan): the analytics modules and rules of a video
 * analytics configuration, and the descriptions of what the device's modules
 * and rules accept and emit.  Two bindings share the tan elements: the
 * analytics engine (tanae) for modules and the rule engine (tanre) for rules.
 *
 * A module or rule is the common schema's tt__Config (vesk/tt.h).  The
 * description records are written only; the library never reads them.
 */
#ifndef VESK_ANALYTICS_H
#define VESK_ANALYTICS_H

#include "vesk/server.h"
#include "vesk/tt.h"

/* ---- service capabilities --------------------------------------------- */

/* Extension elements are the only children. */
#define VESK_FIELDS_tan__Capabilities(F)                        \
  F(__any,                              ANY,  LIST, 0, EL,   0) \
  F(RuleSupport,                        BOOL, PTR,  0, ATTR, 0) \
  F(AnalyticsModuleSupport,             BOOL, PTR,  0, ATTR, 0) \
  F(CellBasedSceneDescriptionSupported, BOOL, PTR,  0, ATTR, 0) \
  F(__anyAttribute,                     ANY,  VAL,  0, ATTR, 0)

/* ---- descriptions (written only) ---------------------------------------- */

/* One described item: an empty element with a Name and a QName Type. */
#define VESK_FIELDS__tt__ItemListDescription_SimpleItemDescription(F) \
  F(Name, STR,   VAL, 1, ATTR, 0)                                    \
  F(Type, QNAME, VAL, 1, ATTR, 0)
#define VESK_FIELDS__tt__ItemListDescription_ElementItemDescription(F) \
  F(Name, STR,   VAL, 1, ATTR, 0)                                     \
  F(Type, QNAME, VAL, 1, ATTR, 0)
#define VESK_FIELDS_tt__ItemListDescriptionExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* All simple item descriptions are written before all element item
 * descriptions. */
#define VESK_FIELDS_tt__ItemListDescription(F)                                                         \
  F(SimpleItemDescription,  REC, ARR, 0, EL,   _tt__ItemListDescription_SimpleItemDescription)  \
  F(ElementItemDescription, REC, ARR, 0, EL,   _tt__ItemListDescription_ElementItemDescription) \
  F(Extension,              REC, PTR, 0, EL,   tt__ItemListDescriptionExtension)                \
  F(__anyAttribute,         ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__MessageDescriptionExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* One "tt:Messages" entry: an event the module or rule emits.  ParentTopic
 * (the event's full topic) is written last, after the extension. */
#define VESK_FIELDS__tt__ConfigDescription_Messages(F)                     \
  F(Source,         REC,  PTR, 0, EL,   tt__ItemListDescription)           \
  F(Key,            REC,  PTR, 0, EL,   tt__ItemListDescription)           \
  F(Data,           REC,  PTR, 0, EL,   tt__ItemListDescription)           \
  F(Extension,      REC,  PTR, 0, EL,   tt__MessageDescriptionExtension)   \
  F(ParentTopic,    STR,  VAL, 1, EL,   0)                                 \
  F(IsProperty,     BOOL, PTR, 0, ATTR, 0)                                 \
  F(__anyAttribute, ANY,  VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__ConfigDescriptionExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* What one module or rule type accepts (Parameters) and emits (Messages);
 * Name is its QName type.  A null Parameters is left out. */
#define VESK_FIELDS_tt__ConfigDescription(F)                                \
  F(Parameters,     REC,   PTR, 1, EL,   tt__ItemListDescription)           \
  F(Messages,       REC,   ARR, 0, EL,   _tt__ConfigDescription_Messages)   \
  F(Extension,      REC,   PTR, 0, EL,   tt__ConfigDescriptionExtension)    \
  F(Name,           QNAME, VAL, 1, ATTR, 0)                                 \
  F(__anyAttribute, ANY,   VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__SupportedAnalyticsModulesExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Written as "tan:SupportedAnalyticsModules": one element per schema
 * location, then one description per module type. */
#define VESK_FIELDS_tt__SupportedAnalyticsModules(F)                                  \
  F(AnalyticsModuleContentSchemaLocation, STR, ARR, 0, EL,   0)                       \
  F(AnalyticsModuleDescription,           REC, ARR, 0, EL,   tt__ConfigDescription)   \
  F(Extension,                            REC, PTR, 0, EL,   tt__SupportedAnalyticsModulesExtension) \
  F(__anyAttribute,                       ANY, VAL, 0, ATTR, 0)
#define VESK_FIELDS_tt__SupportedRulesExtension(F) \
  F(__any, ANY, LIST, 0, EL, 0)
/* Written as "tan:SupportedRules": the rule side of the same shape. */
#define VESK_FIELDS_tt__SupportedRules(F)                                \
  F(RuleContentSchemaLocation, STR, ARR, 0, EL,   0)                     \
  F(RuleDescription,           REC, ARR, 0, EL,   tt__ConfigDescription) \
  F(Extension,                 REC, PTR, 0, EL,   tt__SupportedRulesExtension) \
  F(__anyAttribute,            ANY, VAL, 0, ATTR, 0)

/* ---- requests and responses --------------------------------------------- */

/* Modules and rules are read in document order, each with its Name and Type
 * (and, in strict mode, its Parameters); the lists may be empty, also in
 * strict mode.  Names have no length limit. */
#define VESK_FIELDS__tan__GetServiceCapabilities(F)
#define VESK_FIELDS__tan__GetServiceCapabilitiesResponse(F) \
  F(Capabilities, REC, PTR, 1, EL, tan__Capabilities)
#define VESK_FIELDS__tan__GetSupportedAnalyticsModules(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tan__GetSupportedAnalyticsModulesResponse(F)                     \
  F(SupportedAnalyticsModules, REC, PTR, 1, EL, tt__SupportedAnalyticsModules)
#define VESK_FIELDS__tan__CreateAnalyticsModules(F)      \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)            \
  F(AnalyticsModule,    REC,   ARR, 0, EL, tt__Config)
#define VESK_FIELDS__tan__CreateAnalyticsModulesResponse(F)
#define VESK_FIELDS__tan__DeleteAnalyticsModules(F)      \
  F(ConfigurationToken,  TOKEN, VAL, 1, EL, 0)           \
  F(AnalyticsModuleName, STR,   ARR, 0, EL, 0)
#define VESK_FIELDS__tan__DeleteAnalyticsModulesResponse(F)
#define VESK_FIELDS__tan__GetAnalyticsModules(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tan__GetAnalyticsModulesResponse(F) \
  F(AnalyticsModule, REC, ARR, 0, EL, tt__Config)
#define VESK_FIELDS__tan__ModifyAnalyticsModules(F)      \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)            \
  F(AnalyticsModule,    REC,   ARR, 0, EL, tt__Config)
#define VESK_FIELDS__tan__ModifyAnalyticsModulesResponse(F)
#define VESK_FIELDS__tan__GetSupportedRules(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tan__GetSupportedRulesResponse(F)     \
  F(SupportedRules, REC, PTR, 1, EL, tt__SupportedRules)
#define VESK_FIELDS__tan__CreateRules(F)         \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)    \
  F(Rule,               REC,   ARR, 0, EL, tt__Config)
#define VESK_FIELDS__tan__CreateRulesResponse(F)
#define VESK_FIELDS__tan__DeleteRules(F)         \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)    \
  F(RuleName,           STR,   ARR, 0, EL, 0)
#define VESK_FIELDS__tan__DeleteRulesResponse(F)
#define VESK_FIELDS__tan__GetRules(F) \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)
#define VESK_FIELDS__tan__GetRulesResponse(F) \
  F(Rule, REC, ARR, 0, EL, tt__Config)
#define VESK_FIELDS__tan__ModifyRules(F)         \
  F(ConfigurationToken, TOKEN, VAL, 1, EL, 0)    \
  F(Rule,               REC,   ARR, 0, EL, tt__Config)
#define VESK_FIELDS__tan__ModifyRulesResponse(F)

/* ---- record lists ------------------------------------------------------- */

/* Records of this header: X(record), the schema type derived from the name;
 * the request and response records of both bindings are the tan ones. */
#define VESK_ANALYTICS_RECORDS(X)                             \
  X(tan__Capabilities)                                        \
  X(_tt__ItemListDescription_SimpleItemDescription)           \
  X(_tt__ItemListDescription_ElementItemDescription)          \
  X(tt__ItemListDescriptionExtension)                         \
  X(tt__ItemListDescription)                                  \
  X(tt__MessageDescriptionExtension)                          \
  X(_tt__ConfigDescription_Messages)                          \
  X(tt__ConfigDescriptionExtension)                           \
  X(tt__ConfigDescription)                                    \
  X(tt__SupportedAnalyticsModulesExtension)                   \
  X(tt__SupportedAnalyticsModules)                            \
  X(tt__SupportedRulesExtension)                              \
  X(tt__SupportedRules)                                       \
  X(_tan__GetServiceCapabilities)                             \
  X(_tan__GetServiceCapabilitiesResponse)                     \
  X(_tan__GetSupportedAnalyticsModules)                       \
  X(_tan__GetSupportedAnalyticsModulesResponse)               \
  X(_tan__CreateAnalyticsModules)                             \
  X(_tan__CreateAnalyticsModulesResponse)                     \
  X(_tan__DeleteAnalyticsModules)                             \
  X(_tan__DeleteAnalyticsModulesResponse)                     \
  X(_tan__GetAnalyticsModules)                                \
  X(_tan__GetAnalyticsModulesResponse)                        \
  X(_tan__ModifyAnalyticsModules)                             \
  X(_tan__ModifyAnalyticsModulesResponse)                     \
  X(_tan__GetSupportedRules)                                  \
  X(_tan__GetSupportedRulesResponse)                          \
  X(_tan__CreateRules)                                        \
  X(_tan__CreateRulesResponse)                                \
  X(_tan__DeleteRules)                                        \
  X(_tan__DeleteRulesResponse)                                \
  X(_tan__GetRules)                                           \
  X(_tan__GetRulesResponse)                                   \
  X(_tan__ModifyRules)                                        \
  X(_tan__ModifyRulesResponse)

/* Operations: X(binding, operation, namespace of the records
 * _tan__<operation> and _tan__<operation>Response), in the order of the
 * dispatch table. */
#define VESK_ANALYTICS_OPERATIONS(X)                                                           \
  /* nothing -> the service capabilities */                                                     \
  X(tanae, GetServiceCapabilities,       tan)                                                   \
  /* configuration token -> the module types and their descriptions */                         \
  X(tanae, GetSupportedAnalyticsModules, tan)                                                   \
  /* configuration token, modules to add -> nothing */                                          \
  X(tanae, CreateAnalyticsModules,       tan)                                                   \
  /* configuration token, names of the modules to remove -> nothing */                          \
  X(tanae, DeleteAnalyticsModules,       tan)                                                   \
  /* configuration token -> its modules */                                                      \
  X(tanae, GetAnalyticsModules,          tan)                                                   \
  /* configuration token, modules with new parameters -> nothing */                             \
  X(tanae, ModifyAnalyticsModules,       tan)                                                   \
  /* configuration token -> the rule types and their descriptions */                           \
  X(tanre, GetSupportedRules,            tan)                                                   \
  /* configuration token, rules to add -> nothing */                                            \
  X(tanre, CreateRules,                  tan)                                                   \
  /* configuration token, names of the rules to remove -> nothing */                            \
  X(tanre, DeleteRules,                  tan)                                                   \
  /* configuration token -> its rules */                                                        \
  X(tanre, GetRules,                     tan)                                                   \
  /* configuration token, rules with new parameters -> nothing */                               \
  X(tanre, ModifyRules,                  tan)

#define VESK_DECLARE_RECORDS VESK_ANALYTICS_RECORDS
#define VESK_DECLARE_BORROWED VESK_ANALYTICS_OPERATIONS
#include "vesk/declare.h"

#endif
