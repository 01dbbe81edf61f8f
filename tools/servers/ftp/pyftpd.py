#!/usr/bin/python3
# An FTP server for tests (Debian's python3-pyftpdlib; run with /usr/bin/python3).
#   pyftpd.py ROOT PORT PASSIVE_BASE PASSWORD    user "trftp", 40 passive ports from PASSIVE_BASE
# A test asks for a fault by writing a file ".behaviour" into the folder it uploads to:
#   "error"  STOR is refused with 451
#   "drop"   the data connection is closed after 256 KiB
#   "hold"   STOR waits until a file ".release" appears in that folder
# Every STOR of a folder adds a line to its ".requests".
import logging, os, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

root, port, passive, password = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
os.makedirs(root, exist_ok=True)
authorizer = DummyAuthorizer()
authorizer.add_user("trftp", password, root, perm="elradfmwMT")
DROP_AFTER = 256 * 1024


def behaviour(folder):
    try:
        with open(os.path.join(folder, ".behaviour")) as f:
            return f.read().strip()
    except OSError:
        return ""


class Transfer(DTPHandler):
    def handle_read(self):
        super().handle_read()
        if not hasattr(self, "drop"):
            self.drop = self.file_obj is not None and behaviour(os.path.dirname(self.file_obj.name)) == "drop"
        if self.receive and self.drop and self.tot_bytes_received > DROP_AFTER:
            self._resp = ("426 Connection closed; transfer aborted.", logging.debug)
            self.close()

    # the base class binds the event to its own handle_read
    handle_read_event = handle_read


class Handler(FTPHandler):
    authorizer = authorizer
    dtp_handler = Transfer
    passive_ports = range(passive, passive + 40)
    permit_foreign_addresses = False
    banner = "test ftpd ready"
    auth_failed_timeout = 0

    def ftp_STOR(self, file, mode="w"):
        folder = os.path.dirname(file)
        with open(os.path.join(folder, ".requests"), "a") as f:
            f.write(os.path.basename(file) + "\n")
        kind = behaviour(folder)
        if kind == "error":
            self.respond("451 Requested action aborted: local error in processing.")
            return None
        if kind == "hold" and not os.path.exists(os.path.join(folder, ".release")):
            self.ioloop.call_later(0.05, self._held, file, mode, folder)
            return None
        return super().ftp_STOR(file, mode)

    def _held(self, file, mode, folder):
        if not self.connected:
            return
        if not os.path.exists(os.path.join(folder, ".release")):
            self.ioloop.call_later(0.05, self._held, file, mode, folder)
            return
        super().ftp_STOR(file, mode)


logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s")
server = FTPServer(("127.0.0.1", port), Handler)
server.max_cons = 64
server.serve_forever()
