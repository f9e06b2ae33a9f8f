#pragma once
#include "base/Expected.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace tl::server {

class Statement;

// One SQLite connection and its prepared statements. Not shared between
// threads: the store hands each thread its own.
class SqliteConnection {
public:
    // Opens (creating if needed) the file.
    static Expected<std::unique_ptr<SqliteConnection>> Open(const std::string& path, bool durable);
    ~SqliteConnection();

    // Runs statements without parameters (schema, BEGIN, COMMIT).
    Expected<void> Exec(std::string_view sql);
    // Undoes after a failure, which is what the caller hears: a rollback that
    // fails as well (the file or the connection gone) is only logged.
    void RollBack(std::string_view sql = "ROLLBACK");
    // A prepared statement, kept by its text for the next call; parameters
    // are always bound, never spliced into the text.
    Statement Prepare(std::string_view sql);
    std::string LastError() const;
    // Whether the last failure was the disk's or the file's (full, I/O, read-only, damaged), not the data's.
    bool LastFailureWasStorage() const;
    int64_t LastInsertRowId() const;
    // The write-ahead log's file of the main database.
    std::string LogFileName() const;
    int Changes() const;

private:
    explicit SqliteConnection(sqlite3* db) : _db(db) {}
    sqlite3* _db;
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> _statements;
};

// A prepared statement in use; reset and cleared when it goes out of scope.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : _stmt(stmt) {}
    Statement(Statement&& other) noexcept : _stmt(other._stmt) { other._stmt = nullptr; }
    Statement(const Statement&) = delete;
    ~Statement();

    bool Valid() const { return _stmt != nullptr; }
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindNull(int index);
    Statement& BindOptional(int index, const std::optional<std::string>& text);
    Statement& Bind(int index, const std::optional<std::string>& text) { return BindOptional(index, text); }
    Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, int value) { return Bind(index, int64_t{value}); }
    // Binds the arguments to ?1, ?2, ... in order.
    template <class... Args>
    Statement& BindAll(const Args&... args) {
        int index = 0;
        (Bind(++index, args), ...);
        return *this;
    }

    enum class StepResult { Row, Done, Error };
    StepResult Step();
    bool Run() { return Step() == StepResult::Done; }  // for statements that return no rows

    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* _stmt;
};

}  // namespace tl::server
