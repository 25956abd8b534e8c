// SPDX-License-Identifier: MIT
// The client half of onvif-client.sh: connects to the camera with the npm
// ONVIF client and runs the calls a video management client makes first.
//
//   node client.js HOST PORT USER PASSWORD
'use strict';

const crypto = require('crypto');
const http = require('http');
const { Cam } = require('onvif');

const [host, port, username, password] = process.argv.slice(2);

function fail(message) {
  console.error('client.js: ' + message);
  process.exit(1);
}
const watchdog = setTimeout(() => fail('timed out'), 90000);

function connect(options) {
  return new Promise((resolve, reject) => {
    const cam = new Cam(options, function (err) {
      if (err) reject(err);
      else resolve(this);
    });
    void cam;
  });
}

function call(cam, name, ...args) {
  return new Promise((resolve, reject) => {
    cam[name](...args, (err, result) => {
      if (err) reject(new Error(name + ': ' + (err.message || err)));
      else resolve(result);
    });
  });
}

// Like call, with every result the callback gets (err aside), as an array.
function callAll(cam, name, ...args) {
  return new Promise((resolve, reject) => {
    cam[name](...args, (err, ...results) => {
      if (err) reject(new Error(name + ': ' + (err.message || err)));
      else resolve(results);
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http
      .get(url, { headers }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body: Buffer.concat(chunks) }));
      })
      .on('error', reject);
  });
}

// The Digest challenges of a 401, in the order sent: [{algorithm, realm, nonce, qop}].
function challenges(res) {
  const out = [];
  for (let i = 0; i + 1 < res.rawHeaders.length; i += 2) {
    if (res.rawHeaders[i].toLowerCase() !== 'www-authenticate') continue;
    const value = res.rawHeaders[i + 1];
    if (!value.startsWith('Digest ')) continue;
    const c = {};
    for (const m of value.slice(7).matchAll(/([a-zA-Z]+)=(?:"([^"]*)"|([^,\s]*))/g)) c[m[1]] = m[2] !== undefined ? m[2] : m[3];
    out.push(c);
  }
  return out;
}

// A GET as an ONVIF client fetches a snapshot URI: without credentials
// first, then with HTTP Digest on the challenge of `algorithm`.
function getWithDigest(url, algorithm, username, password) {
  return new Promise((resolve, reject) => {
    http
      .get(url, (res) => {
        res.resume();
        if (res.statusCode !== 401) return reject(new Error(`GET ${url} without credentials: HTTP ${res.statusCode}`));
        const c = challenges(res).find((x) => x.algorithm === algorithm);
        if (!c) return reject(new Error(`no ${algorithm} challenge: ${JSON.stringify(res.rawHeaders)}`));
        const hash = (text) => crypto.createHash(algorithm === 'MD5' ? 'md5' : 'sha256').update(text).digest('hex');
        const path = new URL(url).pathname;
        const cnonce = crypto.randomBytes(8).toString('hex');
        const nc = '00000001';
        const ha1 = hash(`${username}:${c.realm}:${password}`);
        const ha2 = hash(`GET:${path}`);
        const response = hash(`${ha1}:${c.nonce}:${nc}:${cnonce}:auth:${ha2}`);
        const authorization = `Digest username="${username}", realm="${c.realm}", nonce="${c.nonce}", uri="${path}", ` +
          `algorithm=${algorithm}, qop=auth, nc=${nc}, cnonce="${cnonce}", response="${response}"`;
        get(url, { Authorization: authorization }).then(resolve, reject);
      })
      .on('error', reject);
  });
}

function check(condition, message) {
  if (!condition) fail(message);
}

async function main() {
  const options = { hostname: host, port: Number(port), username, password, timeout: 10000 };

  // A wrong password gets no profiles (the client's connect itself goes on
  // past the refusals).
  let refused = false;
  try {
    const intruder = await connect({ ...options, password: password + 'x' });
    await call(intruder, 'getProfiles');
  } catch (err) {
    refused = true;
  }
  check(refused, 'getProfiles with a wrong password succeeded');

  const cam = await connect(options);
  console.log('connected');

  const profiles = await call(cam, 'getProfiles');
  check(Array.isArray(profiles) && profiles.length >= 2, 'getProfiles: expected two profiles, got ' + JSON.stringify(profiles));
  for (const p of profiles) {
    check(p.videoSourceConfiguration && p.videoEncoderConfiguration, 'profile without video configurations: ' + JSON.stringify(p));
  }
  const sources = await call(cam, 'getVideoSources');
  const source = Array.isArray(sources) ? sources[0] : sources;
  const sourceToken = source && source.$ && source.$.token;
  check(sourceToken, 'getVideoSources: no token in ' + JSON.stringify(sources));
  for (const p of profiles) {
    check(p.videoSourceConfiguration.sourceToken === sourceToken, 'profile source is not the video source');
  }

  const token = profiles[0].$.token;
  const stream = await call(cam, 'getStreamUri', { protocol: 'RTSP', profileToken: token });
  // The camera's RTSP port is its own option (a free one in the suite).
  const streamUri = new RegExp(`^rtsp://${host.replace(/[.]/g, '[.]')}:[0-9]+/onvif/media/${token}$`);
  check(streamUri.test(stream.uri), 'getStreamUri: ' + JSON.stringify(stream));

  const snapshot = await call(cam, 'getSnapshotUri', { profileToken: token });
  check(snapshot.uri.startsWith(`http://${host}:${port}/`), 'getSnapshotUri: ' + JSON.stringify(snapshot));
  for (const algorithm of ['SHA-256', 'MD5']) {
    const picture = await getWithDigest(snapshot.uri, algorithm, username, password);
    check(picture.status === 200 && picture.type === 'image/jpeg', `snapshot (${algorithm}): HTTP ${picture.status} ${picture.type}`);
    check(picture.body.length > 1000 && picture.body[0] === 0xff && picture.body[1] === 0xd8, 'snapshot is not a JPEG');
  }
  const intruder = await getWithDigest(snapshot.uri, 'SHA-256', username, password + 'x');
  check(intruder.status === 401, `snapshot with a wrong password: HTTP ${intruder.status}`);

  // Video management systems that authenticate SOAP with HTTP Digest
  // instead of a username token.
  const digestCam = await connect({ ...options, useWSSecurity: false });
  const digestProfiles = await call(digestCam, 'getProfiles');
  check(Array.isArray(digestProfiles) && digestProfiles.length === profiles.length, 'getProfiles over HTTP Digest: ' + JSON.stringify(digestProfiles));
  let digestRefused = false;
  try {
    const wrong = await connect({ ...options, password: password + 'x', useWSSecurity: false });
    await call(wrong, 'getProfiles');
  } catch (err) {
    digestRefused = true;
  }
  check(digestRefused, 'getProfiles over HTTP Digest with a wrong password succeeded');

  const encoders = await call(cam, 'getVideoEncoderConfigurations');
  check(Array.isArray(encoders) && encoders.length >= 2, 'getVideoEncoderConfigurations: ' + JSON.stringify(encoders));
  for (const e of encoders) {
    check(e.resolution && e.rateControl && e.encoding === 'H264', 'encoder: ' + JSON.stringify(e));
  }

  const before = await call(cam, 'getImagingSettings', { token: sourceToken });
  check(before && before.brightness !== undefined, 'getImagingSettings: ' + JSON.stringify(before));
  const brightness = Number(before.brightness) === 70 ? 30 : 70;
  await call(cam, 'setImagingSettings', { token: sourceToken, brightness });
  const after = await call(cam, 'getImagingSettings', { token: sourceToken });
  check(Number(after.brightness) === brightness, 'setImagingSettings did not stick: ' + JSON.stringify(after));

  // PTZ: the node with its spaces and limits, the configuration and its
  // options, a continuous move stopped, a preset stored where the move
  // ended, recalled and removed.
  const nodes = await call(cam, 'getNodes');
  const nodeTokens = Object.keys(nodes || {});
  check(nodeTokens.length === 1, 'getNodes: ' + JSON.stringify(nodes));
  const node = nodes[nodeTokens[0]];
  check(node.supportedPTZSpaces && node.supportedPTZSpaces.continuousPanTiltVelocitySpace &&
    Number(node.maximumNumberOfPresets) > 0, 'getNodes: ' + JSON.stringify(node));
  const configurations = await call(cam, 'getConfigurations');
  const configNames = Object.keys(configurations || {});
  check(configNames.length === 1, 'getConfigurations: ' + JSON.stringify(configurations));
  const ptzConfig = configurations[configNames[0]];
  check(ptzConfig.token && ptzConfig.nodeToken === nodeTokens[0] && ptzConfig.panTiltLimits && ptzConfig.zoomLimits,
    'getConfigurations: ' + JSON.stringify(ptzConfig));
  const ptzOptions = await call(cam, 'getConfigurationOptions', ptzConfig.token);
  check(ptzOptions.spaces.continuous.x.min === -1 && ptzOptions.spaces.continuous.x.max === 1 &&
    ptzOptions.spaces.absolute.x.uri && ptzOptions.ptzTimeout.min,
    'getConfigurationOptions: ' + JSON.stringify(ptzOptions));
  await call(cam, 'continuousMove', { x: 1, y: 0.5, zoom: 0.5, timeout: 5000 });
  await sleep(300);
  await call(cam, 'stop', {});
  const presetName = 'Client preset';
  await call(cam, 'setPreset', { presetName });
  const [presets, presetsByToken] = await callAll(cam, 'getPresets', {});
  const presetToken = presets && presets[presetName];
  check(presetToken, 'getPresets: no ' + presetName + ' in ' + JSON.stringify(presets));
  const stored = presetsByToken[presetToken].PTZPosition;
  check(stored && stored.panTilt && Number(stored.panTilt.$.x) > 0, 'the preset holds no moved position: ' +
    JSON.stringify(presetsByToken[presetToken]));
  await call(cam, 'gotoPreset', { preset: presetToken, speed: { x: 1, y: 1, zoom: 1 } });
  await call(cam, 'removePreset', { presetToken });
  const [left] = await callAll(cam, 'getPresets', {});
  check(!(presetName in (left || {})), 'removePreset left ' + JSON.stringify(left));

  // Absolute, relative and home moves (the companion set), each read back
  // with getStatus once the node has arrived.
  const near = (a, b) => Math.abs(Number(a) - b) < 0.01;
  const full = { x: 1, y: 1, zoom: 1 };
  await call(cam, 'absoluteMove', { x: 0.5, y: -0.5, zoom: 0.5, speed: full });
  await sleep(1500);
  let status = await call(cam, 'getStatus', {});
  check(near(status.position.x, 0.5) && near(status.position.y, -0.5) && near(status.position.zoom, 0.5) &&
    status.utcTime && JSON.stringify(status.moveStatus).includes('IDLE'),
    'getStatus after absoluteMove: ' + JSON.stringify(status));
  await call(cam, 'relativeMove', { x: -0.25, y: 0.25, zoom: 0.25, speed: full });
  await sleep(1500);
  status = await call(cam, 'getStatus', {});
  check(near(status.position.x, 0.25) && near(status.position.y, -0.25) && near(status.position.zoom, 0.75),
    'getStatus after relativeMove: ' + JSON.stringify(status));
  await call(cam, 'gotoHomePosition', { speed: full });
  await sleep(2000);
  status = await call(cam, 'getStatus', {});
  check(near(status.position.x, 0) && near(status.position.y, 0) && near(status.position.zoom, 0),
    'getStatus after gotoHomePosition: ' + JSON.stringify(status));

  // The recording service GetCapabilities advertises (no guessed address).
  check(cam.uri && cam.uri.recording && cam.uri.recording.pathname === '/onvif/recording_service',
    'no recording service advertised: ' + JSON.stringify(cam.uri && cam.uri.recording));
  const recordings = [].concat((await call(cam, 'getRecordings')) || []);
  check(recordings.length >= 1 && recordings[0].recordingToken && recordings[0].tracks,
    'getRecordings: ' + JSON.stringify(recordings));

  // Events: the topic set, then a pull-point subscription pulled twice (the
  // initial property states at once, then the simulated motion, which the
  // camera parks the pull for), renewed and ended.
  const props = await call(cam, 'getEventProperties');
  check(props && props.topicSet && JSON.stringify(props.topicSet).includes('motionAlarm'),
    'getEventProperties: ' + JSON.stringify(props));
  const subscription = await call(cam, 'createPullPointSubscription');
  const address = subscription.subscriptionReference.address;
  check(address.hostname === host && Number(address.port) === Number(port) && address.pathname.startsWith('/onvif/events/'),
    'createPullPointSubscription: ' + JSON.stringify(subscription));
  const messages = (r) => (r && r.notificationMessage ? [].concat(r.notificationMessage) : []);
  const initial = await call(cam, 'pullMessages', {});
  check(messages(initial).length >= 1, 'pullMessages: no initial states in ' + JSON.stringify(initial));
  const renewed = await call(cam, 'renew', {});
  check(renewed && renewed.terminationTime, 'renew: ' + JSON.stringify(renewed));
  const motion = await call(cam, 'pullMessages', {});
  check(JSON.stringify(messages(motion)).includes('MotionAlarm'), 'pullMessages: no motion in ' + JSON.stringify(motion));
  await call(cam, 'unsubscribe');

  console.log('all calls succeeded');
}

main().then(
  () => {
    clearTimeout(watchdog);
    process.exit(0);
  },
  (err) => fail(err && err.stack ? err.stack : String(err)),
);
