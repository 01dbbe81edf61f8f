# A throw-away Ceph (one monitor, one OSD in memory, no cephx) with radosgw on 127.0.0.1,
# plain HTTP and HTTPS (the tests' certificate), virtual hosts under s3.localhost. Needs root.
# Sourced by start.

s3_start() {
  local dir=$1/s3 mon=$2 port=$3 sslport=$4 osdbase
  osdbase=$(free_range 20)
  rm -rf "$dir"
  mkdir -p "$dir"/{run,log,mon,osd/ceph-0,rgw}
  local fsid
  fsid=$(uuidgen)
  cat > "$dir/ceph.conf" <<CFG
[global]
fsid = $fsid
mon host = v2:127.0.0.1:$mon
mon initial members = a
public addr = 127.0.0.1
cluster addr = 127.0.0.1
public network = 127.0.0.1/32
ms bind ipv6 = false
ms bind msgr1 = false
ms bind port min = $osdbase
ms bind port max = $((osdbase + 19))
auth cluster required = none
auth service required = none
auth client required = none
# with auth "none", the default "secure" connection mode makes radosgw fail with -13
ms mon client mode = crc
ms client mode = crc
ms service mode = crc
ms cluster mode = crc
ms mon service mode = crc
ms mon cluster mode = crc
run dir = $dir/run
admin socket = $dir/run/\$name.asok
log file = $dir/log/\$name.log
mon data = $dir/mon/\$cluster-\$id
osd data = $dir/osd/\$cluster-\$id
keyring = /dev/null
osd objectstore = memstore
memstore device bytes = 4294967296
osd pool default size = 1
osd pool default min size = 1
osd pool default pg num = 8
osd pool default pgp num = 8
osd pool default pg autoscale mode = off
osd crush chooseleaf type = 0
mon allow pool size one = true
mon allow pool delete = true
mon warn on pool no redundancy = false
mon max pg per osd = 1000
mon_data_avail_warn = 1
mon_data_avail_crit = 0
paxos propose interval = 0.01
paxos min wait = 0.001
osd max object name len = 460
osd max object namespace len = 64
[client.rgw]
rgw frontends = beast endpoint=127.0.0.1:$port ssl_endpoint=127.0.0.1:$sslport ssl_certificate=$1/certs/server-chain.pem ssl_private_key=$1/certs/server.key
rgw dns name = s3.localhost
rgw data = $dir/rgw
rgw thread pool size = 32
# deleted objects leave the in-memory store soon
rgw gc obj min wait = 5
rgw gc processor period = 10
debug rgw = 1
CFG
  local C=(-c "$dir/ceph.conf")
  monmaptool --create --addv a "[v2:127.0.0.1:$mon]" --fsid "$fsid" --clobber "$dir/monmap" >/dev/null
  ceph-mon "${C[@]}" --mkfs -i a --monmap "$dir/monmap"
  ceph-mon "${C[@]}" -i a -f > "$dir/log/mon.out" 2>&1 &
  echo $! > "$1/pids/s3-3mon.pid"
  timeout 20 ceph "${C[@]}" mon stat >/dev/null || return 1
  local uuid id i
  uuid=$(uuidgen)
  id=$(ceph "${C[@]}" osd new "$uuid")
  ceph-osd "${C[@]}" -i "$id" --mkfs --osd-uuid "$uuid" > "$dir/log/osd-mkfs.out" 2>&1
  ceph-osd "${C[@]}" -i "$id" -f > "$dir/log/osd.out" 2>&1 &
  echo $! > "$1/pids/s3-2osd.pid"
  for i in $(seq 1 300); do ceph "${C[@]}" osd stat 2>/dev/null | grep -q ' 1 up' && break; sleep 0.1; done
  timeout 120 radosgw-admin "${C[@]}" user create --uid=tester --display-name="Test User" \
    --access-key="$S3_ACCESS_KEY" --secret-key="$S3_SECRET_KEY" > "$dir/user.json" 2> "$dir/log/radosgw-admin.err" || return 1
  timeout 60 radosgw-admin "${C[@]}" user create --uid=other --display-name="Other User" \
    --access-key="$S3_OTHER_ACCESS_KEY" --secret-key="$S3_OTHER_SECRET_KEY" > "$dir/other.json" 2>> "$dir/log/radosgw-admin.err" || return 1
  radosgw "${C[@]}" -n client.rgw -f > "$dir/log/rgw.out" 2>&1 &
  echo $! > "$1/pids/s3-1rgw.pid"
  wait_port "$port" 30 || return 1
  wait_port "$sslport" 10 || return 1
  cat > "$1/s3.json" <<JSON
{"port": $port, "sslPort": $sslport, "domain": "s3.localhost", "accessKey": "$S3_ACCESS_KEY",
 "secretKey": "$S3_SECRET_KEY", "otherAccessKey": "$S3_OTHER_ACCESS_KEY", "otherSecretKey": "$S3_OTHER_SECRET_KEY",
 "log": "$dir/log/client.rgw.log"}
JSON
}
