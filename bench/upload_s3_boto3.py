#!/usr/bin/python3
# boto3's side of the S3 upload benchmark (bench/upload_servers.cpp): reads its task as JSON on
# standard input (endpoint, certificate authority, keys, bucket, and the files with their object
# keys), makes the client before any timing, and times each put_object alone, as the program's
# upload is timed: each PUT opens its own connection (the pool is emptied before it), as the
# program's does. Prints {"seconds": [...]} on standard output.
import json
import sys
import time

import boto3
from botocore.config import Config

task = json.load(sys.stdin)
client = boto3.client(
    "s3", endpoint_url=task["endpoint"], region_name="us-east-1",
    aws_access_key_id=task["accessKey"], aws_secret_access_key=task["secretKey"], verify=task["ca"],
    config=Config(s3={"addressing_style": "path"}, signature_version="s3v4"))
seconds = []
for path, key in task["files"]:
    client._endpoint.http_session.close()
    start = time.perf_counter()
    with open(path, "rb") as body:
        client.put_object(Bucket=task["bucket"], Key=key, Body=body, ACL="public-read",
                          ContentType="application/octet-stream")
    seconds.append(time.perf_counter() - start)
json.dump({"seconds": seconds}, sys.stdout)
