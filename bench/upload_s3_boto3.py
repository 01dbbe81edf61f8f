#!/usr/bin/python3
# boto3's side of the S3 upload benchmark (bench/upload_servers.cpp): reads its task as one line
# of JSON on standard input (endpoint, certificate authority, keys, bucket), makes the client
# before any timing, then uploads the files named on the following lines, each put_object timed
# alone, as the program's upload is timed: each PUT opens its own connection (the pool is emptied
# before it), as the program's does. The benchmark sends one file at a time, alternating with
# the program's uploads, so both sides meet the same machine.
import json
import sys
import time

import boto3
from botocore.config import Config

task = json.loads(sys.stdin.readline())
client = boto3.client(
    "s3", endpoint_url=task["endpoint"], region_name="us-east-1",
    aws_access_key_id=task["accessKey"], aws_secret_access_key=task["secretKey"], verify=task["ca"],
    config=Config(s3={"addressing_style": "path"}, signature_version="s3v4"))


def put(path, key):
    client._endpoint.http_session.close()
    start = time.perf_counter()
    with open(path, "rb") as body:
        client.put_object(Bucket=task["bucket"], Key=key, Body=body, ACL="public-read",
                          ContentType="application/octet-stream")
    return time.perf_counter() - start


# Then one upload per line ("path<TAB>key"), each answered with its seconds on a line of its own,
# until the input ends.
for line in sys.stdin:
    path, key = line.rstrip("\n").split("\t")
    print(put(path, key), flush=True)
