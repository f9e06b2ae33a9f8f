#pragma once

#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace tl::server {

// Loads a PEM certificate chain and its private key into an OpenSSL context.
// Each failure names the file and the reason (missing, unreadable, not PEM,
// an encrypted key, a key that does not belong to the certificate); an
// encrypted key is refused, never answered with a pass-phrase prompt.
bool LoadTlsFiles(SSL_CTX* context, const std::string& certPath, const std::string& keyPath, std::string* error);

} // namespace tl::server
