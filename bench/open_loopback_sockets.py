#!/usr/bin/env python3
"""Holds COUNT established loopback connections (half on 127.0.0.1, half on ::1) until stdin closes.

Prints "ready" once they are all open. Each connection is two table rows (client and server side).
"""
import resource
import socket
import struct
import sys

# Closed with a reset at exit, so that no TIME_WAIT entries stay behind for later runs.
NO_LINGER = struct.pack("ii", 1, 0)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    want = 2 * count + 64
    if soft < want:
        try:  # a raised hard limit needs privileges
            resource.setrlimit(resource.RLIMIT_NOFILE, (want, max(want, hard)))
        except (ValueError, OSError):
            resource.setrlimit(resource.RLIMIT_NOFILE, (min(want, hard), hard))
    held = []
    for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
        listener = socket.socket(family, socket.SOCK_STREAM)
        listener.bind((host, 0))
        listener.listen(4096)
        held.append(listener)
        port = listener.getsockname()[1]
        for _ in range(count // 2):
            client = socket.create_connection((host, port))
            server, _ = listener.accept()
            for s in (client, server):
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, NO_LINGER)
            held += [client, server]
    print("ready", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
