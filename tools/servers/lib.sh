# Helpers of the test servers' start and stop scripts (sourced).

# wait_port PORT [SECONDS]: until something accepts on 127.0.0.1:PORT.
wait_port() {
  local port=$1 limit=$((${2:-15} * 50)) i=0
  while ! (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; do
    sleep 0.02
    i=$((i + 1))
    [ $i -ge $limit ] && return 1
  done
  return 0
}

# alive PID: running and not a zombie.
alive() { [ -r /proc/$1/status ] && ! grep -q '^State:[[:space:]]*Z' /proc/$1/status 2>/dev/null; }

# stop_pid FILE: SIGTERM (SIGKILL after 5 s) to the PID in the file, then remove the file.
stop_pid() {
  local file=$1 pid i
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  kill "$pid" 2>/dev/null
  for i in $(seq 1 250); do alive "$pid" || break; sleep 0.02; done
  alive "$pid" && kill -9 "$pid" 2>/dev/null
  rm -f "$file"
}

# free_ports N: N ports of 127.0.0.1 that nothing listens on now.
free_ports() {
  /usr/bin/python3 - "$1" <<'PY'
import socket, sys
held = []
for _ in range(int(sys.argv[1])):
    s = socket.socket(); s.bind(("127.0.0.1", 0)); held.append(s)
print(" ".join(str(s.getsockname()[1]) for s in held))
PY
}

# free_range N: the first of N consecutive free ports (passive FTP data ports).
free_range() {
  /usr/bin/python3 - "$1" <<'PY'
import random, socket, sys
n = int(sys.argv[1])
for _ in range(200):
    base = random.randrange(20000, 60000 - n)
    held = []
    try:
        for p in range(base, base + n):
            s = socket.socket(); s.bind(("127.0.0.1", p)); held.append(s)
    except OSError:
        continue
    finally:
        for s in held: s.close()
    print(base); break
PY
}

now_ms() { date +%s%3N; }
