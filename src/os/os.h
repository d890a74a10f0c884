#pragma once
// The platform layer: every call the program makes to the operating system.
#include "os/tcp.h"
