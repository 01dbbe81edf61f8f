# vsftpd (a real local user of this run only, home in the run folder; needs root) and pyftpdlib (a virtual user; no root needed, with
# faults a test can ask for). Passive and active transfers. Sourced by start.

vsftpd_start() {
  local dir=$1/vsftpd port=$2 pasv user=trftp-$RUN_SUFFIX run
  run=$(run_folder "$1") || return 1
  pasv=$(free_range 40)
  mkdir -p "$dir" /var/run/vsftpd/empty
  add_run_user "$1" "$user" || return 1
  echo "$user:$FTP_PASSWORD" | chpasswd -c SHA512
  cat > "$dir/vsftpd.conf" <<CFG
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
pam_service_name=vsftpd
userlist_enable=NO
chroot_local_user=NO
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=$pasv
pasv_max_port=$((pasv + 39))
port_enable=YES
# not port 20: that needs a privilege and is shared between instances
connect_from_port_20=NO
secure_chroot_dir=/var/run/vsftpd/empty
xferlog_enable=YES
vsftpd_log_file=$dir/vsftpd.log
dual_log_enable=YES
log_ftp_protocol=YES
ssl_enable=NO
# the sandbox kills uploads here (curl error 56)
seccomp_sandbox=NO
CFG
  /usr/sbin/vsftpd "$dir/vsftpd.conf" > "$1/logs/vsftpd.log" 2>&1 &
  echo $! > "$1/pids/vsftpd.pid"
  wait_port "$port" 15 || return 1
  cat > "$1/vsftpd.json" <<JSON
{"port": $port, "user": "$user", "password": "$FTP_PASSWORD", "root": "$run/home/$user", "log": "$dir/vsftpd.log"}
JSON
}

pyftpd_start() {
  local dir=$1/pyftpd port=$2 pasv
  pasv=$(free_range 40)
  mkdir -p "$dir/root"
  /usr/bin/python3 "$SERVERS/ftp/pyftpd.py" "$dir/root" "$port" "$pasv" "$FTP_PASSWORD" > "$1/logs/pyftpd.log" 2>&1 &
  echo $! > "$1/pids/pyftpd.pid"
  wait_port "$port" 15 || return 1
  cat > "$1/pyftpd.json" <<JSON
{"port": $port, "user": "trftp", "password": "$FTP_PASSWORD", "root": "$dir/root", "log": "$1/logs/pyftpd.log"}
JSON
}
