#!/usr/bin/env bash
# `tavrilen --upload FILE` in the running program, to the link on the clipboard, against curl -T
# (WebDAV) and boto3's put_object (S3) in turns (bench/upload_program.cpp says how each side is
# timed). Starts the test servers (tools/servers; root for radosgw) and a headless desktop of
# its own, makes the S3 bucket "bench", and stops everything at the end. From a Release build
# (TAVRILEN_BUILD_DIR, build-release by default: cmake --build build-release --target
# bench_upload_program tavrilen), with tools/deps --bench.
#   bench/upload-program.sh [ROUNDS] [MEBIBYTES]
# Cores: the program, its command and the peers on BENCH_CORES (default 2), the servers on
# SERVER_CORES (default: the same), each as a taskset list.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name=upload-program
. "$root/bench/lib-program-bench.sh"
bench_find_build "${TAVRILEN_BUILD_DIR:-$root/build-release}/bin/bench_upload_program"
cores=${BENCH_CORES:-2}
server_cores=${SERVER_CORES:-$cores}
dir=$(mktemp -d)
chmod 755 "$dir" # the servers' users reach their folders below it
trap '"$root/tools/servers/stop" "$dir" >/dev/null; rm -rf "$dir"' EXIT
taskset -c "$server_cores" "$root/tools/servers/start" "$dir" webdav s3
/usr/bin/python3 - "$dir" <<'PY'
import json, sys, boto3
d = sys.argv[1]; s3 = json.load(open(d + "/s3.json"))
c = boto3.client("s3", endpoint_url="https://127.0.0.1:%d" % s3["sslPort"], region_name="us-east-1",
                 aws_access_key_id=s3["accessKey"], aws_secret_access_key=s3["secretKey"], verify=d + "/certs/ca.pem")
c.create_bucket(Bucket="bench")
PY
echo "servers on cores $server_cores; program, command and peers on cores $cores"
curl --version | head -1
/usr/bin/python3 -c 'import boto3, botocore; print("boto3", boto3.__version__, "botocore", botocore.__version__)'
export TAVRILEN_TEST_SERVERS="$dir/servers.json"
# Not exec: the trap stops the servers once the desktop is gone.
taskset -c "$cores" "$root/tools/headless-desktop" "$build/bin/bench_upload_program" "$@"
exit $?
