# Apache's mod_dav on a private configuration: Basic under /basic, Digest under /digest, one
# folder behind both; plain HTTP/1.1 on one port and, on a second, TLS with the test authority's
# certificate offering HTTP/2 (mod_http2, "h2" by ALPN) and HTTP/1.1, as many WebDAV hosts do. Runs without root too (then as the calling user). The files its workers
# read and write (data, locks, password lists) lie in the run folder, which they can enter
# whatever the checkout's permissions; its logs and run files stay in DIR. Sourced by start.

webdav_start() {
  local dir=$1/webdav port=$2 tls_port=$3 user=davtest realm=dav-test shared
  shared=$(run_folder "$1")/webdav || return 1
  mkdir -p "$dir/run" "$shared/lock" "$shared/data"
  chmod 0755 "$shared" "$shared/lock" "$shared/data"
  local identity=""
  if [ "$(id -u)" -eq 0 ]; then
    chown www-data:www-data "$shared/data" "$shared/lock"
    identity=$'User www-data\nGroup www-data'
  fi
  echo "$user:$(openssl passwd -apr1 "$DAV_PASSWORD")" > "$shared/htpasswd"
  echo "$user:$realm:$(printf '%s' "$user:$realm:$DAV_PASSWORD" | md5sum | cut -d' ' -f1)" > "$shared/htdigest"
  chmod 0644 "$shared/htpasswd" "$shared/htdigest"
  cat > "$dir/httpd.conf" <<CFG
ServerRoot /usr/lib/apache2
ServerName 127.0.0.1
Listen 127.0.0.1:$port
Listen 127.0.0.1:$tls_port https
DefaultRuntimeDir $dir/run
PidFile $dir/run/httpd.pid
ErrorLog $dir/error.log
LogLevel warn
LogFormat "%h %u \"%r\" %>s %b" short
CustomLog $dir/access.log short
$identity
LoadModule mpm_event_module modules/mod_mpm_event.so
LoadModule authn_core_module modules/mod_authn_core.so
LoadModule authn_file_module modules/mod_authn_file.so
LoadModule authz_core_module modules/mod_authz_core.so
LoadModule authz_user_module modules/mod_authz_user.so
LoadModule auth_basic_module modules/mod_auth_basic.so
LoadModule auth_digest_module modules/mod_auth_digest.so
LoadModule alias_module modules/mod_alias.so
LoadModule mime_module modules/mod_mime.so
LoadModule dav_module modules/mod_dav.so
LoadModule dav_fs_module modules/mod_dav_fs.so
LoadModule socache_shmcb_module modules/mod_socache_shmcb.so
LoadModule ssl_module modules/mod_ssl.so
LoadModule http2_module modules/mod_http2.so
TypesConfig /etc/mime.types
StartServers 1
ServerLimit 2
ThreadsPerChild 16
MaxRequestWorkers 32
# uploads of any size
LimitRequestBody 0
DAVLockDB $shared/lock/DAVLock
Alias /basic $shared/data
Alias /digest $shared/data
<Directory $shared/data>
    Dav On
    Options None
    AllowOverride None
</Directory>
<Location /basic>
    AuthType Basic
    AuthName "$realm"
    AuthBasicProvider file
    AuthUserFile $shared/htpasswd
    Require valid-user
</Location>
<Location /digest>
    AuthType Digest
    AuthName "$realm"
    AuthDigestDomain /digest/
    AuthDigestProvider file
    AuthUserFile $shared/htdigest
    Require valid-user
</Location>
SSLSessionCache shmcb:$dir/run/ssl-cache(512000)
<VirtualHost 127.0.0.1:$tls_port>
    SSLEngine on
    SSLCertificateFile $1/certs/server-chain.pem
    SSLCertificateKeyFile $1/certs/server.key
    Protocols h2 http/1.1
</VirtualHost>
CFG
  /usr/sbin/apache2 -f "$dir/httpd.conf" -DFOREGROUND > "$1/logs/apache.log" 2>&1 &
  echo $! > "$1/pids/apache.pid"
  wait_port "$port" 15 || return 1
  wait_port "$tls_port" 15 || return 1
  cat > "$1/webdav.json" <<JSON
{"port": $port, "tlsPort": $tls_port, "user": "$user", "password": "$DAV_PASSWORD", "root": "$shared/data", "basic": "/basic", "digest": "/digest",
 "log": "$dir/error.log"}
JSON
}
