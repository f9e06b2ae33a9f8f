#include "platform/SecretStore.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Json.h"
#include "platform/Log.h"

namespace tl {

// ---- The file ----

namespace {

Json ReadSecrets(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Json::object();
    std::stringstream text;
    text << in.rdbuf();
    auto json = ParseJson(text.str());
    if (!json || !json->is_object()) {
        Log::Error("Secrets: " + path + " is damaged; starting without stored secrets");
        return Json::object();
    }
    return *json;
}

Expected<void> WriteSecrets(const std::string& path, const Json& secrets) {
    std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error{"cannot write " + tmp + ": " + std::strerror(errno)};
    ::fchmod(fd, 0600);  // whatever the umask says
    std::string text = secrets.dump(-1, ' ', false, Json::error_handler_t::replace);
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return Error{"cannot write " + path + ": " + std::strerror(errno)};
    }
    return Success();
}

}  // namespace

std::optional<std::string> FileSecretStore::Get(std::string_view name) {
    // A file left readable by others (copied, restored) is closed up again.
    struct stat st {};
    if (::stat(_path.c_str(), &st) == 0 && (st.st_mode & 077))
        ::chmod(_path.c_str(), 0600);
    Json secrets = ReadSecrets(_path);
    auto it = secrets.find(std::string(name));
    if (it == secrets.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

Expected<void> FileSecretStore::Set(std::string_view name, std::string_view value) {
    Json secrets = ReadSecrets(_path);
    secrets[std::string(name)] = std::string(value);
    return WriteSecrets(_path, secrets);
}

void FileSecretStore::Delete(std::string_view name) {
    Json secrets = ReadSecrets(_path);
    if (secrets.erase(std::string(name)) == 0)
        return;
    if (auto written = WriteSecrets(_path, secrets); !written.HasValue())
        Log::Error("Secrets: " + written.Error().message);
}

// ---- libsecret, loaded at run time ----

namespace {

// The few libsecret and GLib types used, as their headers declare them.
struct GErrorC {
    uint32_t domain;
    int code;
    char* message;
};
struct SchemaAttribute {
    const char* name;
    int type;  // 0: string
};
struct Schema {
    const char* name;
    int flags;
    SchemaAttribute attributes[32];
    int reserved;
    void* reserved1[7];
};

using StoreSync = int (*)(const Schema*, const char*, const char*, const char*, void*, GErrorC**, ...);
using LookupSync = char* (*)(const Schema*, void*, GErrorC**, ...);
using ClearSync = int (*)(const Schema*, void*, GErrorC**, ...);
using PasswordFree = void (*)(char*);
using ErrorFree = void (*)(GErrorC*);

struct LibSecret {
    void* handle = nullptr;
    StoreSync store = nullptr;
    LookupSync lookup = nullptr;
    ClearSync clear = nullptr;
    PasswordFree passwordFree = nullptr;
    ErrorFree errorFree = nullptr;

    bool Load() {
        if (handle)
            return true;
        handle = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        store = reinterpret_cast<StoreSync>(::dlsym(handle, "secret_password_store_sync"));
        lookup = reinterpret_cast<LookupSync>(::dlsym(handle, "secret_password_lookup_sync"));
        clear = reinterpret_cast<ClearSync>(::dlsym(handle, "secret_password_clear_sync"));
        passwordFree = reinterpret_cast<PasswordFree>(::dlsym(handle, "secret_password_free"));
        errorFree = reinterpret_cast<ErrorFree>(::dlsym(handle, "g_error_free"));
        if (!store || !lookup || !clear || !passwordFree || !errorFree) {
            ::dlclose(handle);
            handle = nullptr;
            return false;
        }
        return true;
    }

    std::string TakeError(GErrorC* error) {
        std::string text = error && error->message ? error->message : "unknown error";
        if (error)
            errorFree(error);
        return text;
    }
};

LibSecret& Lib() {
    static LibSecret lib;
    return lib;
}

const Schema* TheSchema() {
    static const Schema schema = {"org.touchline.Credentials", 0, {{"application", 0}, {"name", 0}}, 0, {}};
    return &schema;
}

}  // namespace

std::unique_ptr<SecretServiceStore> SecretServiceStore::Make(std::string application) {
    // Without a session bus there is nothing to ask (and libsecret would only
    // fail slowly).
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !Lib().Load())
        return nullptr;
    // A lookup of nothing in particular tells whether a service answers.
    GErrorC* error = nullptr;
    char* found = Lib().lookup(TheSchema(), nullptr, &error, "application", application.c_str(), "name",
                               "touchline-probe", nullptr);
    if (found)
        Lib().passwordFree(found);
    if (error) {
        Log::Info("Secrets: no Secret Service (" + Lib().TakeError(error) + ")");
        return nullptr;
    }
    return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(std::move(application)));
}

std::optional<std::string> SecretServiceStore::Get(std::string_view name) {
    std::string key(name);
    GErrorC* error = nullptr;
    char* found =
        Lib().lookup(TheSchema(), nullptr, &error, "application", _application.c_str(), "name", key.c_str(), nullptr);
    if (error) {
        Log::Error("Secrets: lookup failed: " + Lib().TakeError(error));
        return std::nullopt;
    }
    if (!found)
        return std::nullopt;
    std::string value = found;
    Lib().passwordFree(found);
    return value;
}

Expected<void> SecretServiceStore::Set(std::string_view name, std::string_view value) {
    std::string key(name), secret(value), label = _application + " " + key;
    GErrorC* error = nullptr;
    int ok = Lib().store(TheSchema(), "default", label.c_str(), secret.c_str(), nullptr, &error, "application",
                         _application.c_str(), "name", key.c_str(), nullptr);
    if (error || !ok)
        return Error{"cannot store in the Secret Service: " + Lib().TakeError(error)};
    return Success();
}

void SecretServiceStore::Delete(std::string_view name) {
    std::string key(name);
    GErrorC* error = nullptr;
    Lib().clear(TheSchema(), nullptr, &error, "application", _application.c_str(), "name", key.c_str(), nullptr);
    if (error)
        Log::Error("Secrets: delete failed: " + Lib().TakeError(error));
}

// ---- The game's store ----

namespace {

class MemorySecretStore : public ISecretStore {
public:
    std::optional<std::string> Get(std::string_view name) override {
        auto it = _values.find(std::string(name));
        if (it == _values.end())
            return std::nullopt;
        return it->second;
    }
    Expected<void> Set(std::string_view name, std::string_view value) override {
        _values[std::string(name)] = std::string(value);
        return Success();
    }
    void Delete(std::string_view name) override { _values.erase(std::string(name)); }
    std::string Kind() const override { return "memory"; }

private:
    std::map<std::string, std::string> _values;
};

std::unique_ptr<ISecretStore>& Current() {
    static std::unique_ptr<ISecretStore> store = std::make_unique<MemorySecretStore>();
    return store;
}

}  // namespace

void SecretStore::Install(const std::string& dataDir, bool preferService) {
    std::unique_ptr<ISecretStore> store;
    if (preferService)
        store = SecretServiceStore::Make("touchline");
    if (!store)
        store = std::make_unique<FileSecretStore>(dataDir + "/secrets.json");
    Log::Info("Secrets: kept in the " + store->Kind());
    Set(std::move(store));
}

void SecretStore::Set(std::unique_ptr<ISecretStore> store) {
    Current() = store ? std::move(store) : std::make_unique<MemorySecretStore>();
}

ISecretStore& SecretStore::Get() { return *Current(); }

}  // namespace tl
