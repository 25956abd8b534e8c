#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Parked pulls for the memory figure of bench/parked.sh: creates N pull-point
subscriptions on a topic nothing raises, then sends one PullMessages with
WS-Addressing headers on each of N connections, so that every one is parked
until its timeout.  Prints "subscribed N" once the subscriptions are made
(and each has had a pull answered at once); on a line from stdin sends the
pulls and prints "parked N"; on the next line waits for every answer and
prints "answered N"; on the next one unsubscribes, closes every connection
and prints "closed N"; ends when stdin closes.

    parked_pulls.py HOST PORT N TIMEOUT_SECONDS
"""
import socket
import sys
import uuid

from http_response import read_response

host, port, count, timeout = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
ENV = "http://www.w3.org/2003/05/soap-envelope"
WSA = "http://www.w3.org/2005/08/addressing"
TEV = "http://www.onvif.org/ver10/events/wsdl"
WSNT = "http://docs.oasis-open.org/wsn/b-2"


def envelope(header, body):
    return ('<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="%s" xmlns:a="%s" xmlns:tev="%s" '
            'xmlns:wsnt="%s"><s:Header>%s</s:Header><s:Body>%s</s:Body></s:Envelope>' %
            (ENV, WSA, TEV, WSNT, header, body)).encode()


def addressing(action, to):
    return ('<a:Action s:mustUnderstand="1">%s</a:Action><a:MessageID>urn:uuid:%s</a:MessageID>'
            '<a:ReplyTo><a:Address>http://www.w3.org/2005/08/addressing/anonymous</a:Address></a:ReplyTo>'
            '<a:To s:mustUnderstand="1">%s</a:To>' % (action, uuid.uuid4(), to))


def post(path, action, body):
    xml = envelope(addressing(action, "http://%s:%d%s" % (host, port, path)), body)
    return ("POST %s HTTP/1.1\r\nHost: %s:%d\r\nContent-Type: application/soap+xml; charset=utf-8; "
            "action=\"%s\"\r\nContent-Length: %d\r\n\r\n" % (path, host, port, action, len(xml))).encode() + xml


def call(path, action, body):
    with socket.create_connection((host, port)) as s:
        s.sendall(post(path, action, body))
        return read_response(s)


paths = []
create = ('<tev:CreatePullPointSubscription><tev:Filter><wsnt:TopicExpression '
          'Dialect="http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet">tns1:Configuration/ImagingSettings'
          '</wsnt:TopicExpression></tev:Filter><tev:InitialTerminationTime>PT10M</tev:InitialTerminationTime>'
          '</tev:CreatePullPointSubscription>')
for _ in range(count):
    body = call("/onvif/events_service", TEV + "/EventPortType/CreatePullPointSubscriptionRequest", create)
    address = body.split("<wsa5:Address>")[1].split("</wsa5:Address>")[0] if "<wsa5:Address>" in body else \
        body.split("Address>")[1].split("<")[0]
    paths.append(address[address.index("/onvif/"):])

pull = ("<tev:PullMessages><tev:Timeout>PT%dS</tev:Timeout><tev:MessageLimit>10</tev:MessageLimit>"
        "</tev:PullMessages>")
# One pull answered at once on each: the daemon has served every kind of
# request of the run before the idle figure.
for path in paths:
    call(path, TEV + "/PullPointSubscription/PullMessagesRequest", pull % 0)
print("subscribed", len(paths), flush=True)
sys.stdin.readline()
pull = pull % timeout
conns = []
for path in paths:
    s = socket.create_connection((host, port))
    s.sendall(post(path, TEV + "/PullPointSubscription/PullMessagesRequest", pull))
    conns.append(s)
print("parked", len(conns), flush=True)
sys.stdin.readline()
for s in conns:
    read_response(s)
print("answered", len(conns), flush=True)
sys.stdin.readline()
for s in conns:
    s.close()
for path in paths:
    call(path, "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/UnsubscribeRequest", "<wsnt:Unsubscribe/>")
print("closed", len(conns), flush=True)
sys.stdin.read()
