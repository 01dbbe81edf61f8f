# sshd with its own configuration: a password user and a key user (keys in OpenSSH form), both
# of this run only, their homes and the key list in the run folder (sshd reads the list as the
# user). Needs root (sshd changes user for each login). Sourced by start.

sftp_start() {
  local out=$1 dir=$1/sftp port=$2 run user=trsftp-$RUN_SUFFIX keyuser=trsftpkey-$RUN_SUFFIX
  run=$(run_folder "$out") || return 1
  mkdir -p "$dir/keys" /run/sshd
  chmod 0755 /run/sshd
  [ -f "$dir/ssh_host_ed25519_key" ] || ssh-keygen -q -t ed25519 -N '' -f "$dir/ssh_host_ed25519_key"
  chmod 600 "$dir/ssh_host_ed25519_key"
  local k
  for k in "ed25519 -t ed25519" "rsa -t rsa -b 3072" "ecdsa -t ecdsa -b 256" "other -t ed25519"; do
    set -- $k
    [ -f "$dir/keys/id_$1" ] || ssh-keygen -q "${@:2}" -N '' -C "tavrilen test $1" -f "$dir/keys/id_$1"
  done
  set -- "$out"
  chmod 600 "$dir"/keys/id_*
  add_run_user "$out" "$user" || return 1
  add_run_user "$out" "$keyuser" || return 1
  # SHA-512 crypt: logins are much faster than with yescrypt.
  echo "$user:$SFTP_PASSWORD" | chpasswd -c SHA512
  # "*" is no password, yet not a locked account: the key user signs in with keys only.
  usermod -p '*' "$keyuser"
  # The keys of this instance only: each server started has its own list.
  mkdir -p "$run/sftp"
  chmod 0755 "$run/sftp"
  cat "$dir"/keys/id_ed25519.pub "$dir"/keys/id_rsa.pub "$dir"/keys/id_ecdsa.pub > "$run/sftp/authorized_keys_$keyuser"
  chmod 644 "$run/sftp/authorized_keys_$keyuser"
  cat > "$dir/sshd_config" <<CFG
ListenAddress 127.0.0.1
Port $port
HostKey $dir/ssh_host_ed25519_key
PidFile none
UsePAM no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication yes
AuthorizedKeysFile $run/sftp/authorized_keys_%u
# the list lives in the run folder, below a world-writable one (/tmp)
StrictModes no
# libssh2 1.10 signs RSA user keys only with SHA-1 "ssh-rsa"
PubkeyAcceptedAlgorithms +ssh-rsa
PermitRootLogin no
AllowUsers $user $keyuser
Subsystem sftp internal-sftp
LogLevel VERBOSE
MaxStartups 100
MaxAuthTries 20
CFG
  /usr/sbin/sshd -D -e -f "$dir/sshd_config" > "$1/logs/sshd.log" 2>&1 &
  echo $! > "$1/pids/sshd.pid"
  wait_port "$port" 15 || return 1
  local fingerprint
  fingerprint=$(ssh-keygen -l -E sha256 -f "$dir/ssh_host_ed25519_key.pub" | awk '{print $2}')
  cat > "$1/sftp.json" <<JSON
{"port": $port, "user": "$user", "password": "$SFTP_PASSWORD", "home": "$run/home/$user",
 "keyUser": "$keyuser", "keyHome": "$run/home/$keyuser", "hostKey": "$fingerprint", "log": "$1/logs/sshd.log",
 "keys": {"ed25519": "$dir/keys/id_ed25519", "rsa": "$dir/keys/id_rsa", "ecdsa": "$dir/keys/id_ecdsa",
          "unknown": "$dir/keys/id_other"}}
JSON
}
