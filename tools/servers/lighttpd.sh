# lighttpd's mod_webdav over TLS, offering HTTP/2 ("h2" by ALPN) and HTTP/1.1: Basic under
# /basic, Digest under /digest, one folder behind both, with the test authority's certificate.
# A second WebDAV host beside Apache's: its HTTP/2 ends the stream of a challenged request in
# its own way. Runs without root too (then as the calling user). Its data, password lists and
# logs lie in the run folder, which its workers can enter whatever the checkout's permissions.
# Sourced by start.

lighttpd_start() {
  local dir=$1/lighttpd port=$2 user=davtest realm=dav-test shared identity=""
  shared=$(run_folder "$1")/lighttpd || return 1
  mkdir -p "$dir" "$shared/data" "$shared/logs" "$shared/tmp"
  chmod 0755 "$shared" "$shared/data" "$shared/logs" "$shared/tmp"
  if [ "$(id -u)" -eq 0 ]; then
    chown www-data:www-data "$shared/data" "$shared/logs" "$shared/tmp"
    identity=$'server.username = "www-data"\nserver.groupname = "www-data"'
  fi
  echo "$user:$(openssl passwd -apr1 "$DAV_PASSWORD")" > "$shared/htpasswd"
  echo "$user:$realm:$(printf '%s' "$user:$realm:$DAV_PASSWORD" | md5sum | cut -d' ' -f1)" > "$shared/htdigest"
  chmod 0644 "$shared/htpasswd" "$shared/htdigest"
  cat > "$dir/lighttpd.conf" <<CFG
server.modules = ("mod_alias", "mod_auth", "mod_authn_file", "mod_webdav", "mod_openssl", "mod_accesslog")
server.bind = "127.0.0.1"
server.port = $port
$identity
server.document-root = "$shared/data"
server.upload-dirs = ("$shared/tmp")
server.errorlog = "$shared/logs/error.log"
accesslog.filename = "$shared/logs/access.log"
accesslog.format = "%h %u \"%r\" %>s %b"
server.feature-flags += ("server.h2proto" => "enable")
ssl.engine = "enable"
ssl.pemfile = "$1/certs/server-chain.pem"
ssl.privkey = "$1/certs/server.key"
alias.url = ("/basic" => "$shared/data", "/digest" => "$shared/data")
\$HTTP["url"] =~ "^/basic(/|\$)" {
    webdav.activate = "enable"
    auth.backend = "htpasswd"
    auth.backend.htpasswd.userfile = "$shared/htpasswd"
    auth.require = ("" => ("method" => "basic", "realm" => "$realm", "require" => "valid-user"))
}
\$HTTP["url"] =~ "^/digest(/|\$)" {
    webdav.activate = "enable"
    auth.backend = "htdigest"
    auth.backend.htdigest.userfile = "$shared/htdigest"
    auth.require = ("" => ("method" => "digest", "realm" => "$realm", "require" => "valid-user"))
}
CFG
  /usr/sbin/lighttpd -D -f "$dir/lighttpd.conf" > "$1/logs/lighttpd.log" 2>&1 &
  echo $! > "$1/pids/lighttpd.pid"
  wait_port "$port" 15 || return 1
  cat > "$1/lighttpd.json" <<JSON
{"port": $port, "user": "$user", "password": "$DAV_PASSWORD", "root": "$shared/data", "basic": "/basic", "digest": "/digest",
 "log": "$shared/logs/error.log"}
JSON
}
