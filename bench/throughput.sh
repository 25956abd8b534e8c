#!/usr/bin/env bash
# Throughput against the limit: the reference camera daemon with one worker
# pinned to one core, against nginx (one worker process, same core) sending
# the very same response bytes, both driven by wrk over keep-alive
# connections on 127.0.0.1 with the same load.  Prints per row:
#
#   GetDeviceInformation: vesk 41000 req/s, nginx-static 52000 req/s, ratio 0.79
#
#   bench/throughput.sh
#   DURATION=5s CONNECTIONS=1 SERVER_CPU=2 CLIENT_CPU=4   (defaults)
#   BUILD_DIR=...                                         (default build-bench)
#
# One daemon worker serves one connection at a time, so the default load is
# one connection (requests strictly one after another); nginx gets the same.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
duration=${DURATION:-5s}
connections=${CONNECTIONS:-1}
server_cpu=${SERVER_CPU:-2}
client_cpu=${CLIENT_CPU:-4}

for tool in wrk nginx curl taskset; do
  command -v "$tool" >/dev/null || { echo "throughput.sh: $tool is not installed" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vesk-camera >/dev/null

tmp=$(mktemp -d)
chmod 755 "$tmp"  # the nginx worker runs as an unprivileged user
daemon_pid=
nginx_pid=
cleanup() {
  [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null && wait "$daemon_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  if [ -n "${KEEP_TMP:-}" ]; then echo "kept $tmp" >&2; else rm -rf "$tmp"; fi
}
trap cleanup EXIT

# The daemon, on a free port it picks itself.
taskset -c "$server_cpu" "$build/host/vesk-camera" --listen 127.0.0.1:0 --workers 1 --max-requests 0 \
  >"$tmp/daemon.out" 2>"$tmp/daemon.err" &
daemon_pid=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$tmp/daemon.out" 2>/dev/null && break
  sleep 0.05
done
vesk_url=$(sed -n 's/^listening on //p' "$tmp/daemon.out")
[ -n "$vesk_url" ] || { echo "throughput.sh: the daemon did not start:" >&2; cat "$tmp/daemon.err" >&2; exit 1; }
vesk_port=$(echo "$vesk_url" | sed 's|http://127.0.0.1:\([0-9]*\)/.*|\1|')
nginx_port=$((vesk_port + 1))
while (echo >"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null; do nginx_port=$((nginx_port + 1)); done

ns=http://www.onvif.org/ver10/device/wsdl
envelope() {
  printf '<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" xmlns:tds="%s" xmlns:tt="http://www.onvif.org/ver10/schema"><s:Body>%s</s:Body></s:Envelope>' "$ns" "$1"
}
# 16 scopes of 200 bytes, the most the camera stores.
scopes=
for i in $(seq 0 15); do
  s="onvif://www.onvif.org/location/site/building-$i/floor/$((i % 4))/room/"
  while [ ${#s} -lt 200 ]; do s="${s}x"; done
  scopes="$scopes<tds:Scopes>$s</tds:Scopes>"
done

# wrk against URL with the request of row NAME; prints "requests/s".
drive() {
  local name=$1 url=$2 out
  out=$(BODY_FILE="$tmp/$name.req" CONTENT_TYPE="$(cat "$tmp/$name.type")" \
    taskset -c "$client_cpu" wrk -t1 -c"$connections" -d"$duration" -s "$root/bench/wrk_post.lua" "$url")
  read -r _ requests micros non2xx errors < <(echo "$out" | grep '^RESULT')
  if [ "$non2xx" != 0 ] || [ "$errors" != 0 ]; then
    echo "throughput.sh: $name against $url: $non2xx non-2xx responses, $errors socket errors" >&2
    exit 1
  fi
  awk -v r="$requests" -v us="$micros" 'BEGIN {printf "%d", r / (us / 1e6)}'
}

# Row: NAME OPERATION BODY.  The daemon's answer is taken once with curl; nginx
# returns those body bytes with the same Content-Type.
rows=()
row() {
  local name=$1 op=$2 body=$3
  envelope "$body" >"$tmp/$name.req"
  printf 'application/soap+xml; charset=utf-8; action="%s/%s"' "$ns" "$op" >"$tmp/$name.type"
  curl -sS -D "$tmp/$name.head" -o "$tmp/$name.resp" -H "Content-Type: $(cat "$tmp/$name.type")" \
    --data-binary "@$tmp/$name.req" "$vesk_url"
  grep -q '^HTTP/1.1 200' "$tmp/$name.head" || { echo "throughput.sh: $name: no 200 from the daemon" >&2; exit 1; }
  grep -q "tds:${op}Response" "$tmp/$name.resp" || { echo "throughput.sh: $name: unexpected answer" >&2; exit 1; }
  tr -d '\r' <"$tmp/$name.head" | sed -n 's/^Content-Type: //Ip' >"$tmp/$name.resptype"
  rows+=("$name")
}

row GetDeviceInformation GetDeviceInformation "<tds:GetDeviceInformation/>"
# Large request first: it leaves the 16 long scopes for the large response.
row "SetScopes(16 scopes)" SetScopes "<tds:SetScopes>$scopes</tds:SetScopes>"
row "GetScopes(20 scopes)" GetScopes "<tds:GetScopes/>"

# nginx: one worker process on the server core; each row is a location that
# sends the daemon's response bytes from a file.  The static module answers
# POST with 405, which error_page turns into an internal GET of the same file
# with status 200 (return 200 cannot hold texts longer than 4 KiB).
{
  echo "worker_processes 1; daemon off; pid $tmp/nginx.pid; error_log $tmp/nginx.err warn;"
  echo "events { worker_connections 256; }"
  echo "http { access_log off; keepalive_requests 100000000; keepalive_timeout 60s; sendfile on;"
  echo "  open_file_cache max=16 inactive=60s; open_file_cache_valid 60s; etag off;"
  echo "  client_body_temp_path $tmp/body; proxy_temp_path $tmp/proxy; fastcgi_temp_path $tmp/fcgi;"
  echo "  uwsgi_temp_path $tmp/uwsgi; scgi_temp_path $tmp/scgi; client_max_body_size 1m;"
  echo "  server { listen 127.0.0.1:$nginx_port;"
  i=0
  for name in "${rows[@]}"; do
    cp "$tmp/$name.resp" "$tmp/row$i" && chmod 644 "$tmp/row$i"
    type=$(cat "$tmp/$name.resptype")
    echo "    location = /row$i { default_type '$type'; alias $tmp/row$i; error_page 405 =200 /static/row$i; }"
    echo "    location = /static/row$i { internal; default_type '$type'; alias $tmp/row$i; }"
    i=$((i + 1))
  done
  echo "  }"
  echo "}"
} >"$tmp/nginx.conf"
taskset -c "$server_cpu" nginx -e "$tmp/nginx.err" -p "$tmp" -c "$tmp/nginx.conf" 2>"$tmp/nginx.start" &
nginx_pid=$!
for _ in $(seq 100); do
  (echo >"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break
  sleep 0.05
done
i=0
for name in "${rows[@]}"; do
  curl -sS -o "$tmp/check" -H "Content-Type: $(cat "$tmp/$name.type")" --data-binary "@$tmp/$name.req" \
    "http://127.0.0.1:$nginx_port/row$i"
  cmp -s "$tmp/check" "$tmp/$name.resp" || { echo "throughput.sh: nginx does not send the same bytes for $name" >&2; exit 1; }
  i=$((i + 1))
done

i=0
for name in "${rows[@]}"; do
  v=$(drive "$name" "$vesk_url")
  n=$(drive "$name" "http://127.0.0.1:$nginx_port/row$i")
  awk -v name="$name" -v v="$v" -v n="$n" -v q="$(wc -c <"$tmp/$name.req")" -v r="$(wc -c <"$tmp/$name.resp")" \
    'BEGIN {printf "%s: vesk %d req/s, nginx-static %d req/s, ratio %.2f (request %d B, response %d B)\n", name, v, n, v / n, q, r}'
  i=$((i + 1))
done
