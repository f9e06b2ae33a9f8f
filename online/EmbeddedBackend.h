#pragma once
#include <string>

#include "base/Expected.h"

namespace tl {

// The game's own backend, run in-process: without a backend address the
// game serves touchline-server's protocol on a free loopback port, with its
// database in the data dir, so it plays offline with no set-up.
class EmbeddedBackend {
public:
    // Starts the server (when built in) on `port` (0: a free one) and
    // returns its base address ("http://127.0.0.1:PORT"), or why it could not.
    static Expected<std::string> Start(const std::string& dataDir, int port = 0);
    static void Stop();
    static bool Running();
    static int Port();
};

}  // namespace tl
