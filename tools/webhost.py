"""Web servers for the page, on 127.0.0.1, as its hosts run them: Python's
http.server with a choice of cache headers (PlainServer) and Debian's nginx
with a given server configuration (Nginx), such as the one the page ships
for its hosts, packaging/web/nginx-site.conf (nginx_site).

Each listens on a port the OS picks the first time it starts, and keeps that
port when stopped and started again: the site goes offline (its connections
refused) and comes back at the same origin, where the browser keeps what it
has of it. The test's process binds the socket and hands it to the server
process, which is ended by its process group when stopped.

    with PlainServer(folder, cache="none") as site:   # site.url: the folder's
        ...
        site.stop()    # offline
        site.start()   # back, same origin

`python3 -m tools.webhost plain --fd N --folder DIR --cache KIND` is the
plain server's process.
"""

import argparse
import email.utils
import http.server
import os
import pwd
import re
import shutil
import socket
import subprocess
import sys
import tempfile

from tools import processes
from tools.xsession import SessionError, wait_for

NGINX = "/usr/sbin/nginx"
# The page's configuration for hosts on nginx (docs/web.md): the content of
# nginx's http block, a map and a server.
NGINX_SITE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                          "packaging", "web", "nginx-site.conf")

# The cache headers a plain server sends:
#   none: no Cache-Control; Last-Modified from the file (the usual static host)
#   old-last-modified: no Cache-Control; every file last modified long ago
#     (files copied with the timestamps of an archive or a reproducible
#     build: the same date for every build, so that a browser revalidating by
#     date is told nothing changed, and takes them for fresh for years)
#   max-age: a year's max-age on every file but sw.js, which gets no-cache
CACHE_KINDS = ("none", "old-last-modified", "max-age")
LONG_AGO = 978307200  # 2001-01-01


class _Server:
    """A server process on a socket this process binds, the same port each start."""

    path = "/"

    def __init__(self):
        self.port = None
        self.proc = None
        self.url = None

    def _command(self, fd):
        raise NotImplementedError

    def _env(self, fd):
        return None

    def _ready(self):
        return True

    def start(self):
        if self.proc is not None:
            raise SessionError("the server is running already")
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            sock.bind(("127.0.0.1", self.port or 0))
            sock.listen(64)
            self.port = sock.getsockname()[1]
            fd = sock.fileno()
            self.proc = subprocess.Popen(
                self._command(fd), pass_fds=(fd,), env=self._env(fd),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
        finally:
            sock.close()  # the server holds it now
        self.url = f"http://127.0.0.1:{self.port}{self.path}"
        try:
            wait_for(self._ready, 30, "the web server", self.proc)
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        """Ends the server: its port refuses connections until start()."""
        if self.proc is not None:
            processes.end(self.proc, group=True)
            self.proc = None

    def close(self):
        self.stop()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()
        return False


class PlainServer(_Server):
    """Python's http.server for one folder, with the cache headers of `cache`
    (CACHE_KINDS)."""

    def __init__(self, folder, cache="none"):
        super().__init__()
        if cache not in CACHE_KINDS:
            raise SessionError(f"no cache kind {cache!r}: one of {CACHE_KINDS}")
        self.folder = folder
        self.cache = cache

    def _command(self, fd):
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        return [sys.executable, "-c", "import sys; sys.path.insert(0, sys.argv[1]); "
                "from tools import webhost; webhost.main(sys.argv[2:])", root,
                "plain", "--fd", str(fd), "--folder", self.folder, "--cache", self.cache]


class Nginx(_Server):
    """Debian's nginx, as a process of its own (its configuration, pid, logs
    and temporary files in a folder of its own), with `server` as its http
    block's content: a configuration as a host writes it, whose `listen`
    lines this puts on the socket it binds. url is the site's address plus
    `path`."""

    def __init__(self, server, path="/"):
        super().__init__()
        self.server = server
        self.path = path
        self.dir = None

    def _command(self, fd):
        self.dir = tempfile.mkdtemp(prefix="teatable-nginx-")
        conf = os.path.join(self.dir, "nginx.conf")
        server = _relisten(self.server, self.port)
        user = f"user {pwd.getpwuid(os.geteuid()).pw_name};" if os.geteuid() == 0 else ""
        temp = "".join(f"    {kind}_temp_path {self.dir}/{kind};\n"
                       for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        with open(conf, "w") as f:
            f.write(f"""daemon off;
{user}
worker_processes 1;
pid {self.dir}/nginx.pid;
error_log {self.dir}/error.log warn;
events {{ worker_connections 64; }}
http {{
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log off;
{temp}
{server}
}}
""")
        return [NGINX, "-p", self.dir, "-c", conf, "-e", os.path.join(self.dir, "error.log")]

    def _env(self, fd):
        # nginx takes listening sockets handed to it this way (as on its own
        # binary upgrade), and binds none itself for the same address.
        return dict(os.environ, NGINX=f"{fd};")

    def _ready(self):
        # Ready once its worker runs (the master wrote its pid file before).
        return os.path.exists(os.path.join(self.dir, "nginx.pid"))

    def error_log(self):
        try:
            with open(os.path.join(self.dir, "error.log")) as f:
                return f.read()
        except (OSError, TypeError):
            return ""

    def stop(self):
        super().stop()
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None


def nginx_site(root=None):
    """NGINX_SITE as it stands, or with its one root made `root` if given:
    the configuration for Nginx(), which puts the listen lines on its own
    socket."""
    with open(NGINX_SITE) as f:
        site = f.read()
    if root is None:
        return site
    site, roots = re.subn(r"(?m)^(\s*)root\s+[^;]+;", lambda m: f"{m.group(1)}root {root};", site)
    if roots != 1:
        raise SessionError(f"{NGINX_SITE}: not one root but {roots}")
    return site


def nginx_site_path():
    """The address under the site's root that NGINX_SITE serves the page
    from: its location's, such as /teatable/."""
    found = re.search(r"(?m)^\s*location\s+(/\S*/)\s*\{", nginx_site())
    if not found:
        raise SessionError(f"{NGINX_SITE}: no location for the page's folder")
    return found.group(1)


def _relisten(server, port):
    lines = []
    for line in server.split("\n"):
        if line.strip().startswith("listen "):
            indent = line[:len(line) - len(line.lstrip())]
            line = f"{indent}listen 127.0.0.1:{port};"
        lines.append(line)
    return "\n".join(lines)


class _Handler(http.server.SimpleHTTPRequestHandler):
    cache = "none"

    def log_message(self, *args):
        pass

    def end_headers(self):
        if self.cache == "max-age":
            path = self.path.split("?")[0]
            self.send_header("Cache-Control",
                             "no-cache" if path.endswith("/sw.js") else "max-age=31536000")
        super().end_headers()

    def send_head(self):
        if self.cache != "old-last-modified":
            return super().send_head()
        # As http.server does, but every file last modified LONG_AGO.
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        try:
            f = open(path, "rb")
        except OSError:
            self.send_error(404)
            return None
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if email.utils.parsedate_to_datetime(since).timestamp() >= LONG_AGO:
                    f.close()
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError):
                pass
        self.send_response(200)
        self.send_header("Content-type", self.guess_type(path))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(LONG_AGO))
        self.end_headers()
        return f


def main(argv):
    parser = argparse.ArgumentParser(prog="python3 -m tools.webhost")
    parser.add_argument("kind", choices=["plain"])
    parser.add_argument("--fd", type=int, required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cache", choices=CACHE_KINDS, default="none")
    args = parser.parse_args(argv)

    class Handler(_Handler):
        cache = args.cache

        def __init__(self, *a, **k):
            super().__init__(*a, directory=args.folder, **k)

    Handler.extensions_map = dict(Handler.extensions_map,
                                  **{".webmanifest": "application/manifest+json"})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler,
                                             bind_and_activate=False)
    server.socket.close()
    server.socket = socket.socket(fileno=args.fd)
    server.server_address = server.socket.getsockname()
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1:])
