#pragma once
// The platform layer: every call the program makes to the operating system.
#include "os/connect.h"
#include "os/dns.h"
#include "os/icon.h"
#include "os/process.h"
#include "os/shell.h"
#include "os/system.h"
#include "os/tcp.h"
