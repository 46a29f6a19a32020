#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command (qemu-user and the program it emulates) in a process where waitid()
refuses process file descriptors (P_PIDFD gives EINVAL), so that Qt starts its child
processes with a plain fork. Qt asks waitid() whether the kernel has process file
descriptors and, if so, starts children with clone(CLONE_PIDFD), which qemu-user 7.2
rejects: every QProcess of an emulated program would fail to start. Children inherit the
filter; for them waitid(P_PIDFD) merely says what an older kernel says. qemu-user 10
(Debian 13's) starts such children itself: with it the command runs as it is.
    without_pidfd.py [--emulator QEMU] COMMAND [ARGUMENT...]
The emulator whose version decides is QEMU (the one binfmt_misc runs for a command that is
no emulator itself: a whole root of another processor), else COMMAND."""

import ctypes
import os
import platform
import re
import struct
import subprocess
import sys

PR_SET_NO_NEW_PRIVS = 38
PR_SET_SECCOMP = 22
SECCOMP_MODE_FILTER = 2
SECCOMP_RET_ALLOW = 0x7FFF0000
SECCOMP_RET_ERRNO = 0x00050000
EINVAL = 22
P_PIDFD = 3
# The build machine's system call: its audit architecture and waitid's number.
MACHINES = {"x86_64": (0xC000003E, 247), "aarch64": (0xC00000B7, 95)}
# struct seccomp_data: nr, arch, instruction pointer, then the arguments (64 bits each).
NR, ARCH, ARG0_LOW = 0, 4, 16
LD_W_ABS, JEQ_K, RET_K = 0x20, 0x15, 0x06


def instruction(code, jt, jf, k):
    return struct.pack("=HBBI", code, jt, jf, k)


def refuse_pidfd_waits():
    arch, waitid = MACHINES[platform.machine()]
    program = b"".join([
        instruction(LD_W_ABS, 0, 0, ARCH),
        instruction(JEQ_K, 0, 5, arch),
        instruction(LD_W_ABS, 0, 0, NR),
        instruction(JEQ_K, 0, 3, waitid),
        instruction(LD_W_ABS, 0, 0, ARG0_LOW),
        instruction(JEQ_K, 0, 1, P_PIDFD),
        instruction(RET_K, 0, 0, SECCOMP_RET_ERRNO | EINVAL),
        instruction(RET_K, 0, 0, SECCOMP_RET_ALLOW),
    ])
    filters = ctypes.create_string_buffer(program, len(program))

    class SockFprog(ctypes.Structure):
        _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.c_void_p)]
    fprog = SockFprog(len(program) // 8, ctypes.cast(filters, ctypes.c_void_p))
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl.argtypes = [ctypes.c_int, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    if libc.prctl(PR_SET_NO_NEW_PRIVS, 1, None, 0, 0) != 0 or \
            libc.prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.byref(fprog), 0, 0) != 0:
        sys.exit(f"without_pidfd: the system call filter could not be set: {os.strerror(ctypes.get_errno())}")


def takes_pidfd_children(emulator):
    """Whether this qemu-user starts clone(CLONE_PIDFD) children: 10 does, 7.2 does not;
    an emulator whose version cannot be read is taken for one that does not."""
    try:
        said = subprocess.run([emulator, "--version"], capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.SubprocessError):
        return False
    version = re.search(r"version (\d+)\.", said)
    return bool(version) and int(version.group(1)) >= 10


if __name__ == "__main__":
    arguments = sys.argv[1:]
    emulator = None
    if arguments[:1] == ["--emulator"] and len(arguments) >= 2:
        emulator, arguments = arguments[1], arguments[2:]
    if not arguments:
        sys.exit("usage: without_pidfd.py [--emulator QEMU] COMMAND [ARGUMENT...]")
    if not takes_pidfd_children(emulator or arguments[0]):
        refuse_pidfd_waits()
    try:
        os.execvp(arguments[0], arguments)
    except OSError as error:
        sys.exit(f"without_pidfd: {arguments[0]}: {error.strerror}")
