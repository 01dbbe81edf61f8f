#!/usr/bin/env bash
# Starts the test servers (tools/servers), runs the storage upload benchmarks against them and
# stops them. The S3 bucket "bench" is made first. Needs root (sshd, vsftpd, radosgw), curl,
# OpenSSH's sftp and Debian's python3-boto3 (tools/deps --bench installs them).
#   bench/upload_servers.sh BENCH_BINARY [args]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:?usage: upload_servers.sh BENCH_BINARY [benchmark arguments]}
shift
dir=$(mktemp -d)
chmod 755 "$dir" # the servers' users reach their folders below it
trap '"$root/tools/servers/stop" "$dir" >/dev/null; rm -rf "$dir"' EXIT
"$root/tools/servers/start" "$dir"
if command -v radosgw >/dev/null && [ -f "$dir/s3.json" ] && grep -q sslPort "$dir/s3.json"; then
  /usr/bin/python3 - "$dir" <<'PY'
import json, sys, boto3
d = sys.argv[1]; s3 = json.load(open(d + "/s3.json"))
c = boto3.client("s3", endpoint_url="https://127.0.0.1:%d" % s3["sslPort"], region_name="us-east-1",
                 aws_access_key_id=s3["accessKey"], aws_secret_access_key=s3["secretKey"], verify=d + "/certs/ca.pem")
c.create_bucket(Bucket="bench")
PY
fi
# What the figures depend on: the machine's load, and the peers' versions.
echo "load: $(cut -d' ' -f1-3 /proc/loadavg); cores: $(nproc)"
curl --version | head -1
/usr/bin/python3 -c 'import boto3, botocore; print("boto3", boto3.__version__, "botocore", botocore.__version__)' || true
TAVRILEN_TEST_SERVERS="$dir/servers.json" "$binary" "$@"
