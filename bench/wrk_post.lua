-- SPDX-License-Identifier: MIT
-- wrk script: POST the SOAP request in $BODY_FILE with the Content-Type in
-- $CONTENT_TYPE on every request (keep-alive), and print one machine-readable
-- line at the end:  RESULT <requests> <duration_us> <non2xx> <errors>
local f = assert(io.open(os.getenv("BODY_FILE"), "rb"))
wrk.method = "POST"
wrk.body = f:read("*a")
f:close()
wrk.headers["Content-Type"] = os.getenv("CONTENT_TYPE")

function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT %d %d %d %d\n", summary.requests, summary.duration, e.status,
                         e.connect + e.read + e.write + e.timeout))
end
