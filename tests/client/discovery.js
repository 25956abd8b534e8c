// SPDX-License-Identifier: MIT
// The client half of discovery.sh, run inside the client's network namespace.
//
//   node discovery.js listen ADDRESS FILE
//       joins the discovery group on the interface of ADDRESS and appends one
//       line per Hello or Bye heard to FILE ("Hello|Bye ADDRESS METADATA
//       XADDRS"); prints "ready" once joined
//   node discovery.js probe V4 V6 INTERFACE USER PASSWORD
//       finds the camera with the `onvif` client's Discovery.probe and with
//       `node-onvif`'s startProbe (both over IPv4), logs in at the address
//       found and sets new scopes, then probes for one of them over IPv6 on
//       INTERFACE; prints "endpoint URN"
//   node discovery.js find XADDR
//       finds the camera at XADDR with the `onvif` client; prints "endpoint URN"
'use strict';

const dgram = require('dgram');
const fs = require('fs');
const crypto = require('crypto');

function fail(message) {
  console.error('discovery.js: ' + message);
  process.exit(1);
}

const tag = (xml, name) => {
  const m = new RegExp('<(?:[\\w-]+:)?' + name + '(?:\\s[^>]*)?>([^<]*)</(?:[\\w-]+:)?' + name + '>').exec(xml);
  return m ? m[1].trim() : '';
};

function listen(address, file) {
  const socket = dgram.createSocket({ type: 'udp4', reuseAddr: true });
  socket.on('message', (msg) => {
    const xml = msg.toString();
    const action = tag(xml, 'Action').replace(/.*\//, '');
    if (action !== 'Hello' && action !== 'Bye') return;
    const fields = [action, tag(xml, 'Address'), tag(xml, 'MetadataVersion') || '-', tag(xml, 'XAddrs') || '-'];
    fs.appendFileSync(file, fields.join(' ') + '\n');
  });
  socket.bind(3702, () => {
    socket.addMembership('239.255.255.250', address);
    console.log('ready');
  });
}

// Fails unless the camera's address is among the XAddrs a client found.
function check(what, xaddrs, expected) {
  if (!xaddrs.includes(expected))
    fail(what + ': the camera was not found at ' + expected + ' (found: ' + JSON.stringify(xaddrs) + ')');
}

function onvifProbe() {
  const { Discovery } = require('onvif');
  return new Promise((resolve, reject) => {
    Discovery.probe({ timeout: 3000, resolve: false }, (err, found) => {
      if (err) return reject(err);
      resolve(found || []);
    });
  });
}

function probe6(address, iface, scope) {
  const id = 'urn:uuid:' + crypto.randomUUID();
  const message =
    '<?xml version="1.0" encoding="UTF-8"?>' +
    '<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"' +
    ' xmlns:a="http://schemas.xmlsoap.org/ws/2004/08/addressing"' +
    ' xmlns:d="http://schemas.xmlsoap.org/ws/2005/04/discovery"' +
    ' xmlns:dn="http://www.onvif.org/ver10/network/wsdl">' +
    '<s:Header><a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action>' +
    '<a:MessageID>' + id + '</a:MessageID><a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To></s:Header>' +
    '<s:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types>' +
    '<d:Scopes>' + scope + '</d:Scopes></d:Probe></s:Body></s:Envelope>';
  return new Promise((resolve, reject) => {
    const socket = dgram.createSocket('udp6');
    const guard = setTimeout(() => reject(new Error('no IPv6 answer')), 20000);
    socket.on('message', (msg, from) => {
      const xml = msg.toString();
      if (tag(xml, 'RelatesTo') !== id) return;
      clearTimeout(guard);
      socket.close();
      resolve({ xml, from });
    });
    socket.bind(0, address, () => {
      socket.setMulticastInterface('::%' + iface);
      socket.send(message, 3702, 'ff02::c%' + iface, (err) => err && reject(err));
    });
  });
}

// The camera's match in what the `onvif` client finds.
async function find(xaddr) {
  const found = await onvifProbe();
  const matches = found.map((f) => f.probeMatches && f.probeMatches.probeMatch).filter(Boolean);
  check('onvif Discovery.probe', matches.map((m) => m.XAddrs), xaddr);
  return matches.find((m) => m.XAddrs === xaddr);
}

async function probe(v4, v6, iface, username, password) {
  const xaddr4 = `http://${v4}:8080/onvif/device_service`;

  const match = await find(xaddr4);
  const endpoint = match.endpointReference.address;
  if (!/^urn:uuid:[0-9a-f-]{36}$/.test(endpoint)) fail('endpoint address: ' + endpoint);
  if (!/\btds:Device\b/.test(match.types) || !/\bdn:NetworkVideoTransmitter\b/.test(match.types))
    fail('types: ' + match.types);
  if (!/onvif:\/\/www\.onvif\.org\/name\/Vesk_VC-100/.test(match.scopes)) fail('scopes: ' + match.scopes);

  const onvif = require('node-onvif');
  const devices = await onvif.startProbe();
  check('node-onvif startProbe', devices.flatMap((d) => d.xaddrs), xaddr4);
  const device = devices.find((d) => d.xaddrs.includes(xaddr4));
  if (device.urn !== endpoint) fail('node-onvif saw another address: ' + device.urn);

  // The address found is the one the camera serves on.
  const { Cam } = require('onvif');
  const url = new URL(match.XAddrs);
  const cam = new Cam({ hostname: url.hostname, port: Number(url.port), username, password, autoconnect: false });
  const info = await new Promise((resolve, reject) => {
    cam.getDeviceInformation((err, result) => (err ? reject(err) : resolve(result)));
  });
  if (!info || info.manufacturer !== 'Vesk') fail('device information: ' + JSON.stringify(info));

  // New scopes: announced again, and what later probes match.
  await new Promise((resolve, reject) => {
    cam.setScopes(['onvif://www.onvif.org/name/Vesk_VC-100', 'onvif://www.onvif.org/location/city/Testville'],
                  (err) => (err ? reject(err) : resolve()));
  });

  const answer = await probe6('::', iface, 'onvif://www.onvif.org/location/city/Testville');
  const xaddr6 = `http://[${v6}]:8080/onvif/device_service`;
  if (tag(answer.xml, 'XAddrs') !== xaddr6) fail('IPv6 XAddrs: ' + tag(answer.xml, 'XAddrs'));
  if (tag(answer.xml, 'Address') !== endpoint) fail('IPv6 endpoint: ' + tag(answer.xml, 'Address'));
  console.log('endpoint ' + endpoint);
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'listen') {
  listen(args[0], args[1]);
} else if (mode === 'probe' || mode === 'find') {
  const watchdog = setTimeout(() => fail('timed out'), 90000);
  const endpoint = (m) => console.log('endpoint ' + m.endpointReference.address);
  const run = mode === 'probe' ? probe(...args) : find(args[0]).then(endpoint);
  run
    .then(() => {
      clearTimeout(watchdog);
      process.exit(0);
    })
    .catch((e) => fail((e && e.stack) || String(e)));
} else {
  fail('usage: discovery.js listen ADDRESS FILE | probe V4 V6 INTERFACE USER PASSWORD | find XADDR');
}
