#!/usr/bin/env python3
"""Writes the made-up process folder of the end-to-end screenshot (read through
TARNWICK_PROC_ROOT): the kernel's TCP tables, and per process its stat, comm, exe link and
socket fd links. "proc" is the first picture; "proc_later" holds the tables of a later
moment, in which some connections have closed and one program has exited.

Every remote address is a documentation address (192.0.2.0/24, 198.51.100.0/24,
203.0.113.0/24, 2001:db8::/32). Run it again after changing the lists below."""
import ipaddress
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

ESTABLISHED, SYN_SENT, CLOSE_WAIT = 1, 2, 8

# pid, name, executable (None: the link cannot be read, as for another user's process)
PROGRAMS = [
    (1201, "firefox-esr", "/usr/lib/firefox-esr/firefox-esr"),
    (1302, "thunderbird", "/usr/lib/thunderbird/thunderbird"),
    (1450, "ssh", "/usr/bin/ssh"),
    (1511, "curl", "/usr/bin/curl"),
    (1600, "syncthing", "/usr/bin/syncthing"),
    (1777, "python3", "/usr/bin/python3.11"),
    (880, "systemd-resolve", None),
]

# pid, remote address, remote port, state, still there later
SOCKETS = [
    (1201, "198.51.100.10", 443, ESTABLISHED, True),
    (1201, "198.51.100.10", 443, ESTABLISHED, True),
    (1201, "198.51.100.10", 443, ESTABLISHED, True),
    (1201, "2001:db8:4860::8a", 443, ESTABLISHED, True),
    (1201, "2001:db8:beef::10", 443, ESTABLISHED, True),
    (1201, "198.51.100.57", 443, ESTABLISHED, False),
    (1201, "203.0.113.41", 80, ESTABLISHED, False),
    (1201, "2001:db8:4860::8b", 443, ESTABLISHED, False),
    (1302, "198.51.100.143", 993, ESTABLISHED, True),
    (1302, "198.51.100.143", 993, ESTABLISHED, True),
    (1302, "198.51.100.144", 587, ESTABLISHED, False),
    (1302, "192.0.2.25", 443, ESTABLISHED, True),
    (1450, "203.0.113.5", 22, ESTABLISHED, True),
    (1511, "192.0.2.200", 443, SYN_SENT, False),
    (1511, "192.0.2.201", 443, ESTABLISHED, False),
    (1600, "203.0.113.77", 22000, ESTABLISHED, True),
    (1600, "2001:db8:5e::1", 22000, ESTABLISHED, True),
    (1777, "192.0.2.150", 8080, CLOSE_WAIT, True),
    (1777, "198.51.100.99", 3389, ESTABLISHED, True),
    (1777, "203.0.113.250", 5432, SYN_SENT, True),
    (880, "192.0.2.53", 853, ESTABLISHED, True),
    (880, "203.0.113.53", 853, ESTABLISHED, True),
]

PROGRAMS_GONE_LATER = {1511}

LOCAL_V4 = "10.0.2.15"
LOCAL_V6 = "2001:db8:ffff::15"


def kernel_hex(address):
    """An address as the kernel prints it: each 32-bit word in host (little-endian) order."""
    packed = ipaddress.ip_address(address).packed
    return "".join("%08X" % struct.unpack("<I", packed[i:i + 4])[0] for i in range(0, len(packed), 4))


def table(rows):
    lines = ["  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
             "timeout inode"]
    for sl, (local, lport, remote, rport, state, inode) in enumerate(rows):
        lines.append("%4d: %s:%04X %s:%04X %02X 00000000:00000000 00:00000000 00000000  1000"
                     "        0 %d 1 0000000000000000 20 4 30 10 -1"
                     % (sl, kernel_hex(local), lport, kernel_hex(remote), rport, state, inode))
    return "\n".join(lines) + "\n"


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def tables(folder, later):
    os.makedirs(os.path.join(folder, "net"), exist_ok=True)
    v4, v6 = [], []
    for n, (pid, remote, rport, state, stays) in enumerate(SOCKETS):
        if later and (not stays or pid in PROGRAMS_GONE_LATER):
            continue
        is_v6 = ":" in remote
        row = (LOCAL_V6 if is_v6 else LOCAL_V4, 40000 + n, remote, rport, state, 1000 + n)
        (v6 if is_v6 else v4).append(row)
    write(os.path.join(folder, "net", "tcp"), table(v4))
    write(os.path.join(folder, "net", "tcp6"), table(v6))


def processes(folder):
    for pid, name, exe in PROGRAMS:
        d = os.path.join(folder, str(pid))
        os.makedirs(os.path.join(d, "fd"))
        write(os.path.join(d, "stat"),
              "%d (%s) S 1 %d %d 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 %d 1000 200\n"
              % (pid, name, pid, pid, 5000 + pid))
        write(os.path.join(d, "comm"), name[:15] + "\n")
        if exe:
            os.symlink(exe, os.path.join(d, "exe"))
        os.symlink("/dev/null", os.path.join(d, "fd", "0"))
        fd = 3
        for n, (owner, *_rest) in enumerate(SOCKETS):
            if owner == pid:
                os.symlink("socket:[%d]" % (1000 + n), os.path.join(d, "fd", str(fd)))
                fd += 1


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    proc, later = os.path.join(out, "proc"), os.path.join(out, "proc_later")
    for folder in (proc, later):
        shutil.rmtree(folder, ignore_errors=True)
    tables(proc, later=False)
    processes(proc)
    tables(later, later=True)


if __name__ == "__main__":
    main()
