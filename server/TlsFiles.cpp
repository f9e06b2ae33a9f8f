#include "TlsFiles.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <sys/stat.h>
#include <memory>

namespace tl::server {

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

// Never asks anyone for a pass phrase: an encrypted key simply fails to load.
int RefusePassPhrase(char*, int, int, void*) { return 0; }

bool ReadWhole(const std::string& path, const char* what, std::string& text, std::string* error) {
    auto fail = [&](const std::string& reason) {
        *error = std::string("TLS ") + what + " " + path + ": " + reason;
        return false;
    };
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return fail(errno == ENOENT ? "no such file" : std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a file");
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return fail(std::string("cannot be read: ") + std::strerror(errno));
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, n);
        if (text.size() > (1u << 20)) return fail("larger than a certificate or key can be");
    }
    if (std::ferror(file.get())) return fail("cannot be read");
    return true;
}

std::string OpenSslReason() {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code) return "";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return std::string(" (") + text + ")";
}

} // namespace

bool LoadTlsFiles(SSL_CTX* context, const std::string& certPath, const std::string& keyPath, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    ERR_clear_error();
    SSL_CTX_set_default_passwd_cb(context, RefusePassPhrase);

    std::string certText, keyText;
    if (!ReadWhole(certPath, "certificate", certText, error) || !ReadWhole(keyPath, "key", keyText, error)) return false;

    std::unique_ptr<BIO, BioFree> certBio(BIO_new_mem_buf(certText.data(), static_cast<int>(certText.size())));
    std::unique_ptr<X509, X509Free> leaf(PEM_read_bio_X509(certBio.get(), nullptr, RefusePassPhrase, nullptr));
    if (!leaf) {
        *error = "TLS certificate " + certPath + ": not a PEM certificate" + OpenSslReason();
        return false;
    }
    if (SSL_CTX_use_certificate(context, leaf.get()) != 1) {
        *error = "TLS certificate " + certPath + ": refused" + OpenSslReason();
        return false;
    }
    // The rest of the file is the chain, in order.
    SSL_CTX_clear_chain_certs(context);
    while (X509* next = PEM_read_bio_X509(certBio.get(), nullptr, RefusePassPhrase, nullptr)) {
        if (SSL_CTX_add0_chain_cert(context, next) != 1) {
            X509_free(next);
            *error = "TLS certificate " + certPath + ": bad chain certificate" + OpenSslReason();
            return false;
        }
    }
    ERR_clear_error(); // the end of the chain reads as an error

    if (keyText.find("ENCRYPTED") != std::string::npos) {
        *error = "TLS key " + keyPath + ": the key is encrypted with a pass phrase; give the server an unencrypted key "
                 "(readable by its user only)";
        return false;
    }
    std::unique_ptr<BIO, BioFree> keyBio(BIO_new_mem_buf(keyText.data(), static_cast<int>(keyText.size())));
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, RefusePassPhrase, nullptr));
    if (!key) {
        *error = "TLS key " + keyPath + ": not a PEM private key" + OpenSslReason();
        return false;
    }
    if (SSL_CTX_use_PrivateKey(context, key.get()) != 1 || SSL_CTX_check_private_key(context) != 1) {
        *error = "TLS key " + keyPath + ": does not match the certificate " + certPath + OpenSslReason();
        return false;
    }
    return true;
}

} // namespace tl::server
