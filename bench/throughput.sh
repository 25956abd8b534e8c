#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Throughput of the reference camera daemon against nginx, and the daemon's
# footprint with many idle connections, in one run.
#
# The daemon (one I/O thread and WORKERS workers) and nginx (one worker
# process) are pinned to the same core; nginx sends the very bytes the
# daemon answers, with the same Content-Type.  wrk drives both from other
# cores over keep-alive connections on 127.0.0.1, in interleaved rounds
# (daemon and nginx alternate within each round, in alternating order).
# Each row gives the medians over the rounds: requests per second, the ratio
# of the two (the median of the per-round ratios), CPU microseconds per
# request of each server, and the daemon's 99th percentile latency.
#
# Two nginx references answer the same bytes: a static file (nginx's
# common use), and the stronger `return 200 '...'` from its configuration.
#
# Rows: GetDeviceInformation without and with a WS-Security username token
# (a fresh password digest on every request: never a replay; the wrk script
# checks that its threads never share a nonce), with 16 and with 512
# connections, each also with SLOW slow clients trickling request heads at
# the server meanwhile; GetProfiles (a 9 KB answer), GetStreamUri and
# GetDeviceInformation in a 16 KB request, with 16 connections.  Beside
# req/s, the daemon's instructions per request (bench/daemon_callgrind.sh,
# CALLGRIND_N requests; CALLGRIND_N=0 leaves the column out).  Then the
# daemon's resident memory and threads with IDLE idle keep-alive connections.
#
#   bench/throughput.sh
#   DURATION=3s ROUNDS=3 WORKERS=1 SERVER_CPU=2 CLIENT_CPUS=4,5 SLOW=64 IDLE=10000
#   CALLGRIND_N=500
#   REPLAY_CACHE=4000000   the digest daemon's --replay-cache: room for every
#                          fresh token of the run (each stays 9 minutes)
#   BUILD_DIR=...   (default build-bench: a Release build of the daemon)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/jobs.sh"
build=${BUILD_DIR:-$root/build-bench}
duration=${DURATION:-3s}
rounds=${ROUNDS:-3}
workers=${WORKERS:-1}
server_cpu=${SERVER_CPU:-2}
client_cpus=${CLIENT_CPUS:-4,5}
slow=${SLOW:-64}
idle=${IDLE:-10000}
replay_cache=${REPLAY_CACHE:-4000000}
callgrind_n=${CALLGRIND_N:-500}
client_threads=$(echo "$client_cpus" | tr ',' '\n' | wc -l)

for tool in wrk nginx curl taskset python3; do
  command -v "$tool" >/dev/null || { echo "throughput.sh: $tool is not installed" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target vesk-camera >/dev/null

tmp=$(mktemp -d)
chmod 755 "$tmp"  # the nginx worker runs as an unprivileged user
pids=()
slow_pid=
cleanup() {
  [ -n "$slow_pid" ] && kill "$slow_pid" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  if [ -n "${KEEP_TMP:-}" ]; then echo "kept $tmp" >&2; else rm -rf "$tmp"; fi
}
trap cleanup EXIT

# A daemon on a free port: NAME [options...]; sets ${NAME}_url, ${NAME}_port, ${NAME}_pid.
daemon() {
  local name=$1
  shift
  taskset -c "$server_cpu" "$build/host/vesk-camera" --listen 127.0.0.1:0 --workers "$workers" --max-requests 0 --no-rtsp \
    --max-connections $((idle + 2048)) --max-per-peer $((idle + 2048)) "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    grep -q '^listening on ' "$tmp/$name.out" 2>/dev/null && break
    sleep 0.05
  done
  local url
  url=$(sed -n 's/^listening on //p' "$tmp/$name.out")
  [ -n "$url" ] || { echo "throughput.sh: the daemon did not start:" >&2; cat "$tmp/$name.err" >&2; exit 1; }
  printf -v "${name}_url" '%s' "$url"
  printf -v "${name}_port" '%s' "$(echo "$url" | sed 's|http://127.0.0.1:\([0-9]*\)/.*|\1|')"
  printf -v "${name}_pid" '%s' "$pid"
}
# Anonymous requests, and requests of a configured user.
daemon open
daemon secure --user bench --password bench-pw --replay-cache "$replay_cache"

device=http://www.onvif.org/ver10/device/wsdl
media=http://www.onvif.org/ver10/media/wsdl
envelope() {  # NAMESPACE HEADER BODY
  printf '<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" xmlns:tds="%s" xmlns:tt="http://www.onvif.org/ver10/schema">%s<s:Body>%s</s:Body></s:Envelope>' "$1" "$2" "$3"
}
# A header block of about 16 KB that the camera skips.
pad='<x:Pad xmlns:x="urn:bench:pad">'
for i in $(seq 240); do pad="$pad<x:Item n=\"$i\">padding text of the benchmark, to be skipped</x:Item>"; done
pad="<s:Header>$pad</x:Pad></s:Header>"
stream_uri='<tds:GetStreamUri><tds:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport><tt:Protocol>RTSP</tt:Protocol></tt:Transport></tds:StreamSetup><tds:ProfileToken>Profile_1</tds:ProfileToken></tds:GetStreamUri>'
envelope "$device" "" "<tds:GetDeviceInformation/>" >"$tmp/plain.req"
envelope "$device" "@TOKEN@" "<tds:GetDeviceInformation/>" >"$tmp/digest.req"
envelope "$media" "" "<tds:GetProfiles/>" >"$tmp/profiles.req"
envelope "$media" "" "$stream_uri" >"$tmp/streamuri.req"
envelope "$device" "$pad" "<tds:GetDeviceInformation/>" >"$tmp/big.req"
# The operation of each kind of request.
operation() {
  case $1 in
    plain | digest | big) echo GetDeviceInformation ;;
    profiles) echo GetProfiles ;;
    streamuri) echo GetStreamUri ;;
  esac
}
content_type() {
  local ns=$device
  case $1 in profiles | streamuri) ns=$media ;; esac
  echo "application/soap+xml; charset=utf-8; action=\"$ns/$(operation "$1")\""
}
kinds="plain digest profiles streamuri big"
# One fresh token for the check with curl (the same form the wrk script sends).
python3 - "$tmp/digest.req" >"$tmp/digest.once" <<'EOF'
import base64, datetime, hashlib, os, sys
nonce = os.urandom(16)
created = datetime.datetime.utcnow().strftime("%Y-%m-%dT%H:%M:%SZ")
digest = base64.b64encode(hashlib.sha1(nonce + created.encode() + b"bench-pw").digest()).decode()
token = ('<s:Header><Security s:mustUnderstand="1" xmlns="http://docs.oasis-open.org/wss/2004/01/'
         'oasis-200401-wss-wssecurity-secext-1.0.xsd"><UsernameToken><Username>bench</Username>'
         '<Password Type="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0'
         '#PasswordDigest">' + digest + '</Password><Nonce>' + base64.b64encode(nonce).decode() +
         '</Nonce><Created xmlns="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd">'
         + created + '</Created></UsernameToken></Security></s:Header>')
sys.stdout.write(open(sys.argv[1]).read().replace("@TOKEN@", token))
EOF

# The daemon's answer, taken once: KIND URL REQUEST_FILE
answer() {
  curl -sS -D "$tmp/$1.head" -o "$tmp/$1.resp" -H "Content-Type: $(content_type "$1")" --data-binary "@$3" "$2"
  grep -q '^HTTP/1.1 200' "$tmp/$1.head" || { echo "throughput.sh: $1: no 200 from the daemon" >&2; cat "$tmp/$1.resp" >&2; exit 1; }
  grep -q "$(operation "$1")Response" "$tmp/$1.resp" || { echo "throughput.sh: $1: unexpected answer" >&2; exit 1; }
  tr -d '\r' <"$tmp/$1.head" | sed -n 's/^Content-Type: //Ip' >"$tmp/$1.resptype"
}
answer plain "$open_url" "$tmp/plain.req"
answer digest "$secure_url" "$tmp/digest.once"
for kind in profiles streamuri big; do answer "$kind" "$open_url" "$tmp/$kind.req"; done
# Anonymous requests must not pass where users are configured.
anon=$(curl -sS -o /dev/null -w '%{http_code}' -H "Content-Type: $(content_type plain)" --data-binary "@$tmp/plain.req" "$secure_url")
[ "$anon" != 200 ] || { echo "throughput.sh: the daemon with users answered an anonymous request" >&2; exit 1; }

# nginx's port: one the kernel hands out as free (a port next to the
# daemon's may be the local port of some client connection, which nginx
# cannot bind); started again on another when it still cannot.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
nginx_port=@PORT@
# The static module answers POST with 405, which error_page turns into an
# internal GET of the same file with status 200.  `return` takes the bytes
# as a quoted string of the configuration, where \ and ' are escaped and $
# would name a variable.
{
  echo "worker_processes 1; daemon off; pid $tmp/nginx.pid; error_log $tmp/nginx.err warn;"
  echo "worker_rlimit_nofile 8192; events { worker_connections 4096; }"
  echo "http { access_log off; keepalive_requests 100000000; keepalive_timeout 60s; sendfile on;"
  echo "  open_file_cache max=16 inactive=60s; open_file_cache_valid 60s; etag off;"
  echo "  client_body_temp_path $tmp/body; proxy_temp_path $tmp/proxy; fastcgi_temp_path $tmp/fcgi;"
  echo "  uwsgi_temp_path $tmp/uwsgi; scgi_temp_path $tmp/scgi; client_max_body_size 1m;"
  echo "  client_header_timeout 5s; client_body_timeout 10s; client_body_buffer_size 64k;"
  echo "  server { listen 127.0.0.1:$nginx_port;"
  for kind in $kinds; do
    cp "$tmp/$kind.resp" "$tmp/$kind.static" && chmod 644 "$tmp/$kind.static"
    type=$(cat "$tmp/$kind.resptype")
    echo "    location = /$kind { default_type '$type'; alias $tmp/$kind.static; error_page 405 =200 /static/$kind; }"
    echo "    location = /static/$kind { internal; default_type '$type'; alias $tmp/$kind.static; }"
    # A parameter of nginx's configuration holds at most 4 KB: larger
    # answers have no `return` row.
    [ "$(wc -c <"$tmp/$kind.resp")" -lt 4000 ] || continue
    : >"$tmp/$kind.ret"
    if grep -q '\$' "$tmp/$kind.resp"; then echo "throughput.sh: $kind: a \$ in the answer" >&2; exit 1; fi
    text=$(sed -e 's/\\/\\\\/g' -e "s/'/\\\\'/g" "$tmp/$kind.resp"; echo .)  # keeps a final newline
    printf "    location = /ret/%s { default_type '%s'; return 200 '%s'; }\n" "$kind" "$type" "${text%.}"
  done
  echo "  }"
  echo "}"
} >"$tmp/nginx.conf.in"
for attempt in 1 2 3 4 5; do
  nginx_port=$(free_port)
  sed "s/@PORT@/$nginx_port/" "$tmp/nginx.conf.in" >"$tmp/nginx.conf"
  taskset -c "$server_cpu" nginx -e "$tmp/nginx.err" -p "$tmp" -c "$tmp/nginx.conf" 2>"$tmp/nginx.start" &
  nginx_pid=$!
  pids+=("$nginx_pid")
  for _ in $(seq 100); do
    (echo >"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break
    kill -0 "$nginx_pid" 2>/dev/null || break
    sleep 0.05
  done
  (echo >"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break
  kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  [ "$attempt" != 5 ] || { echo "throughput.sh: nginx does not start:" >&2; cat "$tmp/nginx.start" "$tmp/nginx.err" >&2; exit 1; }
done
for kind in $kinds; do
  for where in "$kind" $([ -e "$tmp/$kind.ret" ] && echo "ret/$kind"); do
    curl -sS -o "$tmp/check" -H "Content-Type: $(content_type "$kind")" --data-binary "@$tmp/plain.req" "http://127.0.0.1:$nginx_port/$where"
    cmp -s "$tmp/check" "$tmp/$kind.resp" || { echo "throughput.sh: nginx does not send the same bytes at /$where" >&2; cat "$tmp/nginx.start" >&2; exit 1; }
  done
done

# Instructions per request of the daemon, by kind (empty when not counted).
if [ "$callgrind_n" != 0 ]; then
  BUILD_DIR=$build RAW=1 ROWS="$kinds" BASE=$((callgrind_n / 10)) bash "$root/bench/daemon_callgrind.sh" "$callgrind_n" >"$tmp/instructions"
fi
instructions_of() { [ ! -s "$tmp/instructions" ] || awk -v k="$1" '$1 == k {print $2}' "$tmp/instructions"; }

# CPU time (user + system) of processes PIDS..., in microseconds.
cpu_us() {
  local total=0 p
  for p in "$@"; do
    # Fields after the command name: utime is the 12th, stime the 13th.
    read -r ut st < <(sed 's/^.*) //' "/proc/$p/stat" | awk '{print $12, $13}')
    total=$((total + ut + st))
  done
  echo $((total * 1000000 / $(getconf CLK_TCK)))
}
nginx_pids() { echo "$nginx_pid $(pgrep -P "$nginx_pid" | tr '\n' ' ')"; }

# One measurement: SERVER(vesk|nginx|ret) KIND CONNECTIONS SLOW(0|1)
# prints "req/s cpu_us_per_request p99_us".
measure() {
  local server=$1 kind=$2 conns=$3 with_slow=$4 url port procs env=()
  case $server in
    vesk)
      if [ "$kind" = digest ]; then url=$secure_url port=$secure_port procs=$secure_pid; else url=$open_url port=$open_port procs=$open_pid; fi
      ;;
    nginx) url="http://127.0.0.1:$nginx_port/$kind" port=$nginx_port procs=$(nginx_pids) ;;
    ret) url="http://127.0.0.1:$nginx_port/ret/$kind" port=$nginx_port procs=$(nginx_pids) ;;
  esac
  [ "$kind" = digest ] && env=(DIGEST_USER=bench DIGEST_PASSWORD=bench-pw)
  if [ "$with_slow" = 1 ]; then
    taskset -c "$client_cpus" python3 "$root/bench/slow_clients.py" 127.0.0.1 "$port" "$slow" 0.5 &
    slow_pid=$!
    sleep 1
  fi
  # shellcheck disable=SC2086
  local before out after
  before=$(cpu_us $procs)
  out=$(env BODY_FILE="$tmp/$kind.req" CONTENT_TYPE="$(content_type "$kind")" "${env[@]}" \
    taskset -c "$client_cpus" wrk -t"$client_threads" -c"$conns" -d"$duration" -s "$root/bench/wrk_soap.lua" "$url")
  # shellcheck disable=SC2086
  after=$(cpu_us $procs)
  if [ -n "$slow_pid" ]; then kill "$slow_pid" 2>/dev/null; wait "$slow_pid" 2>/dev/null || true; slow_pid=; fi
  read -r _ requests micros non2xx errors _ p99 < <(echo "$out" | grep '^RESULT')
  if [ "$errors" != 0 ] || { [ "$non2xx" != 0 ] && [ "$kind" != digest ]; }; then
    echo "throughput.sh: $server $kind c=$conns slow=$with_slow: $non2xx non-2xx responses, $errors socket errors" >&2
    exit 1
  fi
  if [ "$kind" = digest ] && ! echo "$out" | grep -q '^TOKENS distinct'; then
    echo "throughput.sh: $server $kind c=$conns: wrk threads may have sent the same tokens" >&2
    exit 1
  fi
  # Digest tokens the WS-Security replay cache has no room for are refused
  # (NotAuthorized): only answers that passed count.
  if [ "$non2xx" != 0 ]; then
    echo "$server $kind c=$conns slow=$with_slow: $non2xx of $requests refused" >>"$tmp/refusals"
  fi
  awk -v r="$requests" -v bad="$non2xx" -v us="$micros" -v cpu=$((after - before)) -v p99="$p99" \
    'BEGIN {printf "%d %.1f %d\n", (r - bad) / (us / 1e6), cpu / r, p99}'
}

median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

scenarios=("plain 16 0" "plain 512 0" "digest 16 0" "digest 512 0" "profiles 16 0" "streamuri 16 0" "big 16 0"
  "plain 16 1" "plain 512 1" "digest 16 1" "digest 512 1")
for ((round = 0; round < rounds; round++)); do
  for s in "${scenarios[@]}"; do
    read -r kind conns with_slow <<<"$s"
    key="$kind-$conns-$with_slow"
    case $((round % 3)) in 0) order=(vesk nginx ret) ;; 1) order=(nginx ret vesk) ;; *) order=(ret vesk nginx) ;; esac
    for server in "${order[@]}"; do
      [ "$server" = ret ] && [ ! -e "$tmp/$kind.ret" ] && continue
      measure "$server" "$kind" "$conns" "$with_slow" >"$tmp/$key.$server.$round"
    done
    read -r v _ <"$tmp/$key.vesk.$round"
    read -r n _ <"$tmp/$key.nginx.$round"
    awk -v v="$v" -v n="$n" 'BEGIN {printf "%.3f\n", v / n}' >>"$tmp/$key.ratio"
    if [ -e "$tmp/$kind.ret" ]; then
      read -r r _ <"$tmp/$key.ret.$round"
      awk -v v="$v" -v r="$r" 'BEGIN {printf "%.3f\n", v / r}' >>"$tmp/$key.ratio_ret"
    fi
  done
done

col() { cat "$tmp/$1".$2.* 2>/dev/null | awk -v c="$3" '{print $c}' | median; }
spread() { cat "$tmp/$1".$2.* | awk -v c="$3" 'NR == 1 || $c < lo {lo = $c} NR == 1 || $c > hi {hi = $c} END {printf "%.0f-%.0f", lo, hi}'; }
printf '%-46s %10s %11s %10s %10s %6s %6s %7s %7s %7s %9s %9s\n' "request" "vesk req/s" "(spread)" "nginx" "return" \
  "/nginx" "/ret" "vesk us" "nginx" "return" "vesk p99" "instr/req"
for s in "${scenarios[@]}"; do
  read -r kind conns with_slow <<<"$s"
  key="$kind-$conns-$with_slow"
  case $kind in
    plain) label="GetDeviceInformation" ;;
    digest) label="GetDeviceInformation, digest" ;;
    profiles) label="GetProfiles" ;;
    streamuri) label="GetStreamUri" ;;
    big) label="GetDeviceInformation, 16 KB" ;;
  esac
  label="$label, $conns conn"
  if [ "$with_slow" = 1 ]; then label="$label, $slow slow"; fi
  instr=-
  [ "$with_slow" = 0 ] && instr=$(instructions_of "$kind")
  ret=- ret_ratio=- ret_us=-
  if [ -e "$tmp/$kind.ret" ]; then
    ret=$(col "$key" ret 1) ret_ratio=$(median <"$tmp/$key.ratio_ret") ret_us=$(col "$key" ret 2)
  fi
  printf '%-46s %10.0f %11s %10.0f %10s %6.2f %6s %7.1f %7.1f %7s %7.1fms %9s\n' "$label" "$(col "$key" vesk 1)" \
    "$(spread "$key" vesk 1)" "$(col "$key" nginx 1)" "$ret" "$(median <"$tmp/$key.ratio")" \
    "$ret_ratio" "$(col "$key" vesk 2)" "$(col "$key" nginx 2)" "$ret_us" \
    "$(awk -v u="$(col "$key" vesk 3)" 'BEGIN {print u / 1000}')" "${instr:--}"
done
if [ -s "$tmp/refusals" ]; then
  echo "digest requests refused (NotAuthorized: the replay cache was full), not counted above:"
  sed 's/^/  /' "$tmp/refusals"
fi
for conns in 16 512; do
  awk -v p="$(col "plain-$conns-0" vesk 1)" -v d="$(col "digest-$conns-0" vesk 1)" -v c="$conns" \
    'BEGIN {printf "digest token / no token, %d connections: %.2f\n", c, d / p}'
  awk -v a="$(col "plain-$conns-0" vesk 1)" -v b="$(col "plain-$conns-1" vesk 1)" -v c="$conns" -v s="$slow" \
    'BEGIN {printf "throughput change with %d slow clients, %d connections: %+.1f%%\n", s, c, (b - a) * 100 / a}'
done

# Footprint: resident memory and threads of the daemon before and with IDLE
# idle keep-alive connections, each of which has been answered once.
status() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }
rss0=$(status "$open_pid" VmRSS) threads0=$(status "$open_pid" Threads)
post="POST /onvif/device_service HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: $(content_type plain)\r\nContent-Length: $(wc -c <"$tmp/plain.req")\r\n\r\n"
{ printf "$post"; cat "$tmp/plain.req"; } >"$tmp/plain.http"
coproc IDLE_CLIENTS { taskset -c "$client_cpus" python3 "$root/bench/idle_connections.py" 127.0.0.1 "$open_port" "$idle" "$tmp/plain.http"; }
read -r ready count <&"${IDLE_CLIENTS[0]}"
[ "$ready" = ready ] || { echo "throughput.sh: the idle connections did not open" >&2; exit 1; }
sleep 1
rss1=$(status "$open_pid" VmRSS) threads1=$(status "$open_pid" Threads)
exec {IDLE_CLIENTS[1]}>&-
wait "$IDLE_CLIENTS_PID" 2>/dev/null || true
awk -v n="$count" -v a="$rss0" -v b="$rss1" -v t0="$threads0" -v t1="$threads1" \
  'BEGIN {printf "%d idle keep-alive connections: resident %.1f MB -> %.1f MB (+%.1f MB, %.0f bytes each), threads %d -> %d\n", n, a / 1024, b / 1024, (b - a) / 1024, (b - a) * 1024 / n, t0, t1}'
