// SPDX-License-Identifier: MIT
// The client half of readme_host.sh: GetDeviceInformation from the npm ONVIF
// client, with its WS-Security digest token, for the right password, a
// wrong one and an unknown user.
//
//   node readme_client.js HOST PORT USER PASSWORD
'use strict';

const { Cam } = require('onvif');

const [hostname, port, username, password] = process.argv.slice(2);
const watchdog = setTimeout(() => fail('timed out'), 50000);

function fail(message) {
  console.error('readme_client.js: ' + message);
  process.exit(1);
}

// One GetDeviceInformation through the client's own request path (envelope,
// digest token, HTTP).  The client's getDeviceInformation sends the SOAP
// action "undefined", which a host serving by action alone refuses: the
// request names its action here.
function deviceInformation(user, pass) {
  const cam = new Cam({ hostname, port: Number(port), username: user, password: pass, autoconnect: false });
  return new Promise((resolve) => {
    cam._request({
      body: cam._envelopeHeader() + '<GetDeviceInformation xmlns="http://www.onvif.org/ver10/device/wsdl"/>' +
            cam._envelopeFooter(),
      action: 'http://www.onvif.org/ver10/device/wsdl/GetDeviceInformation',
    }, (err, data, xml) => resolve({ err, xml: String(xml || (err && err.message) || '') }));
  });
}

(async () => {
  const ok = await deviceInformation(username, password);
  if (ok.err) fail('right password refused: ' + (ok.err.message || ok.err) + ' ' + ok.xml);
  for (const part of ['GetDeviceInformationResponse', '<tds:Manufacturer>Acme</tds:Manufacturer>', '<tds:Model>Cam-1'])
    if (!ok.xml.includes(part)) fail('answer lacks ' + part + ': ' + ok.xml);
  if (/UsernameToken|Security/.test(ok.xml)) fail('the answer carries the security header back: ' + ok.xml);
  for (const [user, pass, what] of [[username, password + 'x', 'wrong password'], ['root', password, 'unknown user']]) {
    const bad = await deviceInformation(user, pass);
    if (!bad.err) fail(what + ' answered: ' + bad.xml);
    if (!/NotAuthorized/.test(bad.xml)) fail(what + ': not ter:NotAuthorized: ' + bad.xml);
    if (/Manufacturer/.test(bad.xml)) fail(what + ': information given: ' + bad.xml);
  }
  clearTimeout(watchdog);
  console.log('readme_client.js: ok');
})().catch((e) => fail(String(e && e.stack || e)));
