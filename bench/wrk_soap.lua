-- SPDX-License-Identifier: MIT
-- wrk script: POST a SOAP request on every request (keep-alive).
--
--   BODY_FILE     the envelope; with DIGEST_USER it holds the text @TOKEN@
--                 where the security header goes
--   CONTENT_TYPE  its Content-Type
--   DIGEST_USER, DIGEST_PASSWORD
--                 when set, every request carries a fresh WS-Security
--                 username token with a password digest (its own nonce,
--                 Created of the current second): never a replay
--
-- Prints machine-readable lines at the end:
--   RESULT <requests> <duration_us> <non2xx> <errors> <p50_us> <p99_us>
--   TOKENS distinct|repeated   with DIGEST_USER: whether every thread had
--                              a number of its own (nonces are the thread's
--                              number, a counter and randomness)
local bit = require("bit")
local band, bor, bxor, bnot, rol, lshift, rshift, tobit =
  bit.band, bit.bor, bit.bxor, bit.bnot, bit.rol, bit.lshift, bit.rshift, bit.tobit

local function sha1(msg)
  local h0, h1, h2, h3, h4 = 0x67452301, tobit(0xEFCDAB89), tobit(0x98BADCFE), 0x10325476, tobit(0xC3D2E1F0)
  local ml = #msg
  local bits = ml * 8
  msg = msg .. "\128" .. string.rep("\0", (55 - ml) % 64) .. "\0\0\0\0" ..
        string.char(band(rshift(bits, 24), 255), band(rshift(bits, 16), 255), band(rshift(bits, 8), 255), band(bits, 255))
  local w = {}
  for chunk = 1, #msg, 64 do
    for i = 0, 15 do
      local a, b, c, d = msg:byte(chunk + i * 4, chunk + i * 4 + 3)
      w[i] = bor(lshift(a, 24), lshift(b, 16), lshift(c, 8), d)
    end
    for i = 16, 79 do w[i] = rol(bxor(w[i - 3], w[i - 8], w[i - 14], w[i - 16]), 1) end
    local a, b, c, d, e = h0, h1, h2, h3, h4
    for i = 0, 79 do
      local f, k
      if i < 20 then f = bor(band(b, c), band(bnot(b), d)); k = 0x5A827999
      elseif i < 40 then f = bxor(b, c, d); k = 0x6ED9EBA1
      elseif i < 60 then f = bor(band(b, c), band(b, d), band(c, d)); k = tobit(0x8F1BBCDC)
      else f = bxor(b, c, d); k = tobit(0xCA62C1D6) end
      local t = tobit(rol(a, 5) + f + e + k + w[i])
      e = d; d = c; c = rol(b, 30); b = a; a = t
    end
    h0 = tobit(h0 + a); h1 = tobit(h1 + b); h2 = tobit(h2 + c); h3 = tobit(h3 + d); h4 = tobit(h4 + e)
  end
  local out = {}
  for _, h in ipairs({h0, h1, h2, h3, h4}) do
    out[#out + 1] = string.char(band(rshift(h, 24), 255), band(rshift(h, 16), 255), band(rshift(h, 8), 255), band(h, 255))
  end
  return table.concat(out)
end

local b64chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
local function base64(s)
  local out = {}
  for i = 1, #s, 3 do
    local a, b, c = s:byte(i, i + 2)
    local n = lshift(a, 16) + lshift(b or 0, 8) + (c or 0)
    local q = {}
    for j = 3, 0, -1 do
      local v = band(rshift(n, j * 6), 63) + 1
      q[#q + 1] = b64chars:sub(v, v)
    end
    if not b then q[3] = "="; q[4] = "=" elseif not c then q[4] = "=" end
    out[#out + 1] = table.concat(q)
  end
  return table.concat(out)
end

local f = assert(io.open(os.getenv("BODY_FILE"), "rb"))
local template = f:read("*a")
f:close()
local user, password = os.getenv("DIGEST_USER"), os.getenv("DIGEST_PASSWORD")
wrk.method = "POST"
wrk.headers["Content-Type"] = os.getenv("CONTENT_TYPE")
wrk.body = template

-- Each thread's number comes from setup() through thread:set, as the global
-- wrk_thread of that thread's state (no local of that name may hide it):
-- it starts every nonce, so that threads never share one.
-- Tokens this thread made: a global, read by done() through thread:get.
sent = 0
local threads = {}
function setup(thread)
  threads[#threads + 1] = thread
  thread:set("wrk_thread", #threads)
end

local me = 0
function init(args)
  me = wrk_thread or 0
  math.randomseed(os.time() * 1000 + me)
end

local stamp_second, stamp = -1, nil
local function token()
  sent = sent + 1
  local now = os.time()
  if now ~= stamp_second then
    stamp_second = now
    stamp = os.date("!%Y-%m-%dT%H:%M:%SZ", now)
  end
  -- 16 bytes: thread, count and randomness, so that no two are alike.
  local nonce = string.char(band(me, 255), band(rshift(sent, 24), 255), band(rshift(sent, 16), 255),
    band(rshift(sent, 8), 255), band(sent, 255))
  for _ = 1, 11 do nonce = nonce .. string.char(math.random(0, 255)) end
  local digest = base64(sha1(nonce .. stamp .. password))
  return '<s:Header><Security s:mustUnderstand="1" xmlns="http://docs.oasis-open.org/wss/2004/01/' ..
    'oasis-200401-wss-wssecurity-secext-1.0.xsd"><UsernameToken><Username>' .. user ..
    '</Username><Password Type="http://docs.oasis-open.org/wss/2004/01/' ..
    'oasis-200401-wss-username-token-profile-1.0#PasswordDigest">' .. digest ..
    '</Password><Nonce>' .. base64(nonce) .. '</Nonce><Created xmlns="http://docs.oasis-open.org/wss/2004/01/' ..
    'oasis-200401-wss-wssecurity-utility-1.0.xsd">' .. stamp .. '</Created></UsernameToken></Security></s:Header>'
end

if user then
  request = function()
    local body = template:gsub("@TOKEN@", token(), 1)
    return wrk.format(nil, nil, nil, body)
  end
end

function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT %d %d %d %d %d %d\n", summary.requests, summary.duration, e.status,
                         e.connect + e.read + e.write + e.timeout, latency:percentile(50), latency:percentile(99)))
  if user then
    local seen, distinct = {}, true
    for _, t in ipairs(threads) do
      local n, made = t:get("wrk_thread"), t:get("sent")
      if not n or n < 1 or n > 255 or seen[n] or (made or 0) >= 2 ^ 32 then distinct = false end
      seen[n or 0] = true
    end
    io.write(distinct and "TOKENS distinct\n" or "TOKENS repeated\n")
  end
end
