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

# The per-run folder: the servers' own users (www-data, the SFTP and FTP users) read and write
# there, so it lies below /tmp with parents they can enter, whatever the checkout's permissions.
# Its path is kept in OUT/run-folder for stop.
make_run_folder() {
  local out=$1 run
  run=$(mktemp -d /tmp/tavrilen-servers-XXXXXXXX) || return 1
  chmod 0755 "$run"
  echo "$run" > "$out/run-folder"
  echo "$run"
}

# run_folder OUT: the per-run folder that start made for OUT, if it is one of ours.
run_folder() {
  local run
  [ -f "$1/run-folder" ] || return 1
  run=$(cat "$1/run-folder")
  case $run in /tmp/tavrilen-servers-*) [ -d "$run" ] && echo "$run" ;; *) return 1 ;; esac
}

# add_run_user OUT NAME: a system user of this run only (the name carries the run's suffix, so
# two runs at once never share a user, its password or its home), home in the run folder.
# Listed in OUT/users for stop.
add_run_user() {
  local out=$1 name=$2 home
  home=$(run_folder "$out")/home/$name
  useradd -M -d "$home" -s /bin/sh "$name" || return 1
  echo "$name" >> "$out/users"
  mkdir -p "$home"
  chown "$name:$name" "$home"
  chmod 0755 "$home"
}

# remove_run_users OUT: deletes the users that add_run_user made for OUT.
remove_run_users() {
  local name
  [ -f "$1/users" ] || return 0
  while read -r name; do
    case $name in tr*-[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]) ;; *) continue ;; esac
    id "$name" >/dev/null 2>&1 && userdel -f "$name" 2>/dev/null
  done < "$1/users"
  rm -f "$1/users"
}
