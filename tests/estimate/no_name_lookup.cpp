// SPDX-License-Identifier: GPL-3.0-or-later
// The statically linked test program (other processors, under qemu-user) never streams its
// results to a socket, the one thing GoogleTest looks a host name up for. This look-up
// refuses at once, so that glibc's static name service, which needs the machine's shared
// libraries at run time, is not linked in.
#include <netdb.h>

extern "C" {

int getaddrinfo(const char*, const char*, const addrinfo*, addrinfo** result) {
  *result = nullptr;
  return EAI_FAIL;
}

void freeaddrinfo(addrinfo*) {}

}  // extern "C"
