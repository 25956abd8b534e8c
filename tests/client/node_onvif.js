// SPDX-License-Identifier: MIT
// Drives the camera with the npm client `node-onvif`: init (device
// information, profiles with their stream and snapshot URIs), a snapshot
// fetched with HTTP authentication, a PTZ move and stop read back with the
// PTZ status, and a wrong password refused.
//
//   node node_onvif.js HOST PORT USER PASSWORD
'use strict';

const onvif = require('node-onvif');

const [host, port, user, pass] = process.argv.slice(2);
const xaddr = `http://${host}:${port}/onvif/device_service`;

function check(condition, what) {
  if (!condition) throw new Error(what);
}

(async () => {
  const device = new onvif.OnvifDevice({ xaddr, user, pass });
  const info = await device.init();
  check(info && info.Manufacturer === 'Vesk', 'device information: ' + JSON.stringify(info));

  const profile = device.getCurrentProfile();
  check(profile && profile.token, 'no current profile');
  check(/^rtsp:\/\//.test(profile.stream.rtsp), 'stream URI: ' + JSON.stringify(profile.stream));
  check(/\/onvif\/snapshot\//.test(profile.snapshot), 'snapshot URI: ' + profile.snapshot);

  const snapshot = await device.fetchSnapshot();
  check(snapshot.body.length > 100 && snapshot.body[0] === 0xff && snapshot.body[1] === 0xd8,
        'the snapshot is not a JPEG picture');

  await device.ptzMove({ speed: { x: 0.5, y: -0.5, z: 0.2 }, timeout: 2 });
  await device.ptzStop();
  // The PTZ status (the companion set): where the node stopped.
  const status = await device.services.ptz.getStatus({ ProfileToken: profile.token });
  const ptz = status && status.data && status.data.GetStatusResponse && status.data.GetStatusResponse.PTZStatus;
  check(ptz && ptz.Position && ptz.MoveStatus && ptz.UtcTime, 'ptz getStatus: ' + JSON.stringify(status && status.data));

  let refused = false;
  try {
    await new onvif.OnvifDevice({ xaddr, user, pass: pass + 'x' }).init();
  } catch (e) {
    refused = true;
  }
  check(refused, 'a wrong password was accepted');
  console.log('node-onvif: ok');
})().catch((e) => {
  console.error('node-onvif: ' + ((e && e.stack) || e));
  process.exit(1);
});
