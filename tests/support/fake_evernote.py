#!/usr/bin/env python3
"""Evernote's OAuth 1 endpoints, user store and note store as an HTTPS fake for the tests.

The stores speak Thrift's binary protocol through Python's Thrift library, with the few EDAM
records declared here from Evernote's public API reference, so the program's own codec is never
checked against itself. The test drives the fake through a control file (JSON, read at every
request) and reads what it received from a state file (JSON, written after every request).

    fake_evernote.py CERT KEY CONTROL STATE    prints "PORT <n>" once it listens
"""

import base64
import hashlib
import http.server
import json
import os
import re
import secrets
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

from thrift.Thrift import TApplicationException, TMessageType, TType
from thrift.protocol import TBinaryProtocol
from thrift.protocol.TBase import TBase
from thrift.transport import TTransport

CONSUMER_KEY = "tavrilen"
CONSUMER_SECRET = "0a1b2c3d4e5f6a7b"
USERNAME = "ada.notes"
USER_ID = "4271"
ENML_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>'
             '<!DOCTYPE en-note SYSTEM "http://xml.evernote.com/pub/enml2.dtd">'
             '<en-note>')


def record(name, fields):
    """A Thrift struct class: fields are (id, type, name, type arguments)."""
    by_id = [None] * (max(f[0] for f in fields) + 1)
    for fid, ftype, fname, fargs in fields:
        by_id[fid] = (fid, ftype, fname, fargs, None)

    def init(self, **values):
        for entry in by_id:
            if entry is not None:
                setattr(self, entry[2], values.get(entry[2]))

    return type(name, (TBase,), {"thrift_spec": tuple(by_id), "__init__": init})


S, B = "UTF8", "BINARY"
Data = record("Data", [(1, TType.STRING, "bodyHash", B), (2, TType.I32, "size", None), (3, TType.STRING, "body", B)])
ResourceAttributes = record("ResourceAttributes", [(10, TType.STRING, "fileName", S)])
Resource = record("Resource", [
    (1, TType.STRING, "guid", S), (2, TType.STRING, "noteGuid", S), (3, TType.STRUCT, "data", [Data, None]),
    (4, TType.STRING, "mime", S), (5, TType.I16, "width", None), (6, TType.I16, "height", None),
    (11, TType.STRUCT, "attributes", [ResourceAttributes, None])])
Note = record("Note", [
    (1, TType.STRING, "guid", S), (2, TType.STRING, "title", S), (3, TType.STRING, "content", S),
    (4, TType.STRING, "contentHash", B), (5, TType.I32, "contentLength", None), (6, TType.I64, "created", None),
    (7, TType.I64, "updated", None), (8, TType.I64, "deleted", None), (9, TType.BOOL, "active", None),
    (10, TType.I32, "updateSequenceNum", None), (11, TType.STRING, "notebookGuid", S),
    (12, TType.LIST, "tagGuids", (TType.STRING, S, False)),
    (13, TType.LIST, "resources", (TType.STRUCT, [Resource, None], False)),
    (15, TType.LIST, "tagNames", (TType.STRING, S, False))])
Notebook = record("Notebook", [(1, TType.STRING, "guid", S), (2, TType.STRING, "name", S)])
User = record("User", [(1, TType.I32, "id", None), (2, TType.STRING, "username", S)])
EDAMUserException = record("EDAMUserException", [(1, TType.I32, "errorCode", None), (2, TType.STRING, "parameter", S)])
EDAMSystemException = record("EDAMSystemException", [(1, TType.I32, "errorCode", None), (2, TType.STRING, "message", S)])
EDAMNotFoundException = record("EDAMNotFoundException", [(1, TType.STRING, "identifier", S), (2, TType.STRING, "key", S)])

TOKEN_ARGS = [(1, TType.STRING, "authenticationToken", S)]
USER_EXC = (1, TType.STRUCT, "userException", [EDAMUserException, None])
SYSTEM_EXC = (2, TType.STRUCT, "systemException", [EDAMSystemException, None])
CALLS = {
    # method: (argument struct, result struct)
    "getUser": (record("getUser_args", TOKEN_ARGS),
                record("getUser_result", [(0, TType.STRUCT, "success", [User, None]), USER_EXC, SYSTEM_EXC])),
    "listNotebooks": (record("listNotebooks_args", TOKEN_ARGS),
                      record("listNotebooks_result", [(0, TType.LIST, "success", (TType.STRUCT, [Notebook, None], False)),
                                                      USER_EXC, SYSTEM_EXC])),
    "createNote": (record("createNote_args", TOKEN_ARGS + [(2, TType.STRUCT, "note", [Note, None])]),
                   record("createNote_result", [(0, TType.STRUCT, "success", [Note, None]), USER_EXC, SYSTEM_EXC,
                                                (3, TType.STRUCT, "notFoundException", [EDAMNotFoundException, None])])),
    "shareNote": (record("shareNote_args", TOKEN_ARGS + [(2, TType.STRING, "guid", S)]),
                  record("shareNote_result", [(0, TType.STRING, "success", S), USER_EXC,
                                              (2, TType.STRUCT, "notFoundException", [EDAMNotFoundException, None]),
                                              (3, TType.STRUCT, "systemException", [EDAMSystemException, None])])),
}


class Fake:
    def __init__(self, control_path, state_path):
        self.control_path = control_path
        self.state_path = state_path
        self.lock = threading.Lock()
        self.port = 0
        self.auth_token = "S=s1:U=10af:E=%x:C=%s:P=1cd:A=tavrilen:V=2:H=%s" % (
            int(time.time()) + 86400 * 365, secrets.token_hex(4), secrets.token_hex(16))
        self.temp_tokens = {}  # temporary token -> callback
        self.verifiers = {}  # temporary token -> verifier
        self.problems = []
        self.requests = 0
        self.legs = []
        self.notes = []
        self.shares = {}
        self.calls = []

    def control(self):
        try:
            with open(self.control_path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def prefix(self):
        port = self.control().get("prefixPort") or self.port
        return "https://127.0.0.1:%d/shard/s1/" % port

    def notebooks(self):
        return self.control().get("notebooks", [["nb-default", "First Notebook"], ["nb-shots", "Shots"]])

    def concerns(self, body):
        """Whether the faults apply to this call: all calls, or only those about the notes of
        the control's "onlyTitle" (by the title, or by the guid of a note of that title)."""
        title = self.control().get("onlyTitle")
        if not title:
            return True
        if title.encode() in body:
            return True
        return any(title in (n["title"] or "") and n["guid"].encode() in body for n in self.notes)

    def problem(self, text):
        self.problems.append(text)

    def save(self):
        state = {"problems": self.problems, "requests": self.requests, "legs": self.legs, "notes": self.notes,
                 "shares": self.shares, "calls": self.calls, "authToken": self.auth_token,
                 "tempTokens": list(self.temp_tokens), "prefix": self.prefix()}
        temp = self.state_path + ".tmp"
        with open(temp, "w") as f:
            json.dump(state, f)
        os.replace(temp, self.state_path)

    def wait(self, start_release):
        """Holds the answer for the control's delay, or until the test releases it."""
        control = self.control()
        delay = control.get("delayMs", 0) / 1000.0
        deadline = time.time() + delay
        while time.time() < deadline:
            if self.control().get("release", 0) != start_release:
                return
            time.sleep(0.05)

    def hold(self, start_release):
        """Holds an answer until the test releases it (at most a minute)."""
        deadline = time.time() + 60
        while time.time() < deadline and self.control().get("release", 0) == start_release:
            time.sleep(0.05)

    # --- OAuth 1 -----------------------------------------------------------------------------
    def check_oauth(self, pairs, second):
        names = [k for k, _ in pairs]
        want = ["oauth_consumer_key", "oauth_signature", "oauth_signature_method", "oauth_timestamp", "oauth_nonce"]
        want += ["oauth_token", "oauth_verifier"] if second else ["oauth_callback"]
        if names != want:
            self.problem("oauth parameters %s, expected %s" % (names, want))
        values = dict(pairs)
        if values.get("oauth_consumer_key") != CONSUMER_KEY:
            self.problem("wrong consumer key")
        if values.get("oauth_signature") != CONSUMER_SECRET + "&":
            self.problem("wrong PLAINTEXT signature")
        if values.get("oauth_signature_method") != "PLAINTEXT":
            self.problem("signature method %r" % values.get("oauth_signature_method"))
        stamp = values.get("oauth_timestamp", "")
        if not re.fullmatch(r"\d+\.\d{6}", stamp) or abs(float(stamp) - time.time()) > 300:
            self.problem("timestamp %r" % stamp)
        if not re.fullmatch(r"[0-9A-Za-z]{16}", values.get("oauth_nonce", "")):
            self.problem("nonce %r" % values.get("oauth_nonce"))
        return values

    def oauth(self, raw_query):
        pairs = urllib.parse.parse_qsl(raw_query, keep_blank_values=True)
        second = any(k == "oauth_verifier" for k, _ in pairs)
        values = self.check_oauth(pairs, second)
        self.legs.append({"second": second, "query": raw_query, "nonce": values.get("oauth_nonce"),
                          "timestamp": values.get("oauth_timestamp"), "callback": values.get("oauth_callback")})
        control = self.control()
        if not second:
            if control.get("firstLegBad"):
                return 200, "text/plain", b"oauth_problem=consumer_key_refused"
            temp = "tavrilen.%s" % secrets.token_hex(8)
            self.temp_tokens[temp] = values.get("oauth_callback", "")
            return 200, "text/plain", ("oauth_token=%s&oauth_token_secret=&oauth_callback_confirmed=true" % temp).encode()
        temp = values.get("oauth_token")
        if temp not in self.verifiers or self.verifiers[temp] != values.get("oauth_verifier"):
            self.problem("second leg with an unknown token or verifier")
            return 401, "text/plain", b"oauth_problem=token_rejected"
        del self.verifiers[temp]
        answer = urllib.parse.urlencode([("oauth_token", self.auth_token), ("oauth_token_secret", ""),
                                         ("edam_shard", "s1"), ("edam_userId", control.get("userId", USER_ID)),
                                         ("edam_expires", str(int(time.time() * 1000) + 86400000)),
                                         ("edam_noteStoreUrl", self.prefix() + "notestore"),
                                         ("edam_webApiUrlPrefix", self.prefix())])
        return 200, "text/plain", answer.encode()

    def authorize(self, raw_query):
        temp = dict(urllib.parse.parse_qsl(raw_query)).get("oauth_token", "")
        if temp not in self.temp_tokens:
            self.problem("authorisation page for an unknown token")
            return 400, {}, b"unknown token"
        callback = self.temp_tokens.pop(temp)
        control = self.control()
        pairs = [("oauth_token", "tavrilen.forged" if control.get("forgeToken") else temp)]
        if not control.get("denySignIn"):
            verifier = secrets.token_hex(6)
            self.verifiers[temp] = verifier
            pairs.append(("oauth_verifier", verifier))
        location = callback + ("&" if "?" in callback else "?") + urllib.parse.urlencode(pairs)
        return 302, {"Location": location}, b""

    # --- the stores ----------------------------------------------------------------------------
    def exception_for_token(self, token, concerned):
        control = self.control()
        if token != self.auth_token:
            self.problem("a store call with another token")
            return EDAMUserException(errorCode=8, parameter="authenticationToken")
        if control.get("refuseToken") and concerned:
            return EDAMUserException(errorCode=9, parameter="authenticationToken")
        return None

    def check_note(self, note):
        expected_hash = None
        resources = note.resources or []
        if len(resources) != 1:
            self.problem("the note has %d resources" % len(resources))
        for r in resources:
            body = r.data.body or b""
            if r.data.bodyHash != hashlib.md5(body).digest():
                self.problem("resource body hash is not the MD5 of its body")
            if r.data.size != len(body):
                self.problem("resource size %r for %d bytes" % (r.data.size, len(body)))
            expected_hash = r.data.bodyHash
            mime = r.mime or "application/octet-stream"
            expected = ENML_HEAD + '<en-media type="%s" hash="%s"/></en-note>' % (mime, hashlib.md5(body).hexdigest())
            if note.content != expected:
                self.problem("ENML differs: %r" % note.content)
        if expected_hash is not None and note.contentLength != len(note.content.encode()):
            self.problem("content length %r" % note.contentLength)
        if (note.created, note.updated, note.deleted, note.active, note.updateSequenceNum) != (0, 0, 0, True, 0):
            self.problem("times, active flag or sequence number as not sent by the program")
        if note.guid is not None or note.tagGuids is not None or note.tagNames is not None:
            self.problem("the note carries fields the program does not set")
        if note.notebookGuid is not None and note.notebookGuid not in [n[0] for n in self.notebooks()]:
            self.problem("the note names a notebook the user does not have")

    def store_call(self, path, body):
        buffer = TTransport.TMemoryBuffer(body)
        iprot = TBinaryProtocol.TBinaryProtocol(buffer, strictRead=True, strictWrite=True)
        name, mtype, seqid = iprot.readMessageBegin()
        if mtype != TMessageType.CALL or name not in CALLS:
            self.problem("unknown call %r" % name)
            return self.write(name, TMessageType.EXCEPTION, seqid,
                              TApplicationException(TApplicationException.UNKNOWN_METHOD, "unknown"))
        args_class, result_class = CALLS[name]
        args = args_class()
        args.read(iprot)
        iprot.readMessageEnd()
        self.calls.append({"path": path, "method": name})
        if (name == "getUser") != (path == "/edam/user"):
            self.problem("%s sent to %s" % (name, path))
        result = result_class()
        refused = self.exception_for_token(args.authenticationToken, self.concerns(body))
        control = self.control() if self.concerns(body) else {}
        if refused is not None:
            result.userException = refused
        elif name == "getUser":
            if control.get("userStoreFails"):
                result.systemException = EDAMSystemException(errorCode=1, message="user store down")
            else:
                result.success = User(id=int(control.get("userId", USER_ID)), username=control.get("username", USERNAME))
        elif name == "listNotebooks":
            result.success = [Notebook(guid=g, name=n) for g, n in self.notebooks()]
        elif name == "createNote":
            note = args.note
            self.check_note(note)
            if control.get("uploadLimit"):
                result.userException = EDAMUserException(errorCode=7, parameter="Accounting.uploadLimit")
            else:
                guid = "note-%04d" % (len(self.notes) + 1)
                r = (note.resources or [Resource(data=Data(body=b""))])[0]
                self.notes.append({
                    "guid": guid, "title": note.title, "notebookGuid": note.notebookGuid, "content": note.content,
                    "contentLength": note.contentLength, "mime": r.mime, "width": r.width, "height": r.height,
                    "fileName": r.attributes.fileName if r.attributes else None,
                    "hashOk": r.data.bodyHash == hashlib.md5(r.data.body or b"").digest(),
                    "body": base64.b64encode(r.data.body or b"").decode()})
                result.success = Note(guid=guid, title=note.title, notebookGuid=note.notebookGuid or "nb-default")
        elif name == "shareNote":
            if control.get("shareFails"):
                result.systemException = EDAMSystemException(errorCode=3, message="sharing is off")
            elif args.guid not in [n["guid"] for n in self.notes]:
                result.notFoundException = EDAMNotFoundException(identifier="Note.guid", key=args.guid)
            else:
                key = self.shares.setdefault(args.guid, secrets.token_hex(16))
                result.success = key
        return self.write(name, TMessageType.REPLY, seqid, result)

    @staticmethod
    def write(name, mtype, seqid, result):
        out = TTransport.TMemoryBuffer()
        oprot = TBinaryProtocol.TBinaryProtocol(out, strictRead=True, strictWrite=True)
        oprot.writeMessageBegin(name, mtype, seqid)
        result.write(oprot)
        oprot.writeMessageEnd()
        return out.getvalue()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    fake = None

    def log_message(self, *args):
        pass

    def answer(self, status, body, content_type="text/plain", headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        fake = self.fake
        path, _, query = self.path.partition("?")
        release = fake.control().get("release", 0)
        with fake.lock:
            fake.requests += 1
            if path == "/oauth":
                status, kind, body = fake.oauth(query)
                fake.save()
                return self.answer(status, body, kind)
            fake.save()
        if path == "/OAuth.action":
            if fake.control().get("holdSignIn"):
                # The user still reading the authorisation page: it answers once the test releases it.
                fake.hold(release)
            with fake.lock:
                status, headers, body = fake.authorize(query)
                fake.save()
            return self.answer(status, body, headers=headers)
        self.answer(404, b"not here")

    def do_POST(self):
        fake = self.fake
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if len(body) < length:
            # The client's connection went away mid-body: nothing to answer.
            self.close_connection = True
            return
        release = fake.control().get("release", 0)
        with fake.lock:
            fake.requests += 1
            fake.save()
        if self.path not in ("/edam/user", "/shard/s1/notestore"):
            return self.answer(404, b"not here")
        if self.headers.get("Content-Type") != "application/x-thrift":
            with fake.lock:
                fake.problem("store call with Content-Type %r" % self.headers.get("Content-Type"))
        fake.wait(release)
        error = fake.control().get("serverError", 0)
        if error and self.path != "/edam/user" and fake.concerns(body):
            return self.answer(error, b"<html>Service unavailable</html>", "text/html")
        with fake.lock:
            try:
                reply = fake.store_call(self.path, body)
            except Exception as failure:  # an unreadable call is the program's fault: recorded
                fake.problem("unreadable store call: %r" % failure)
                fake.save()
                return self.answer(400, b"bad call")
            fake.save()
        self.answer(200, reply, "application/x-thrift")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that went away (a cancelled or timed-out upload) is no fault of the fake.
        if isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def main():
    cert, key, control, state = sys.argv[1:5]
    fake = Fake(control, state)
    Handler.fake = fake
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    fake.port = server.server_address[1]
    fake.save()
    print("PORT %d" % fake.port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
