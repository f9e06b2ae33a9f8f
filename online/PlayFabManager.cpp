#include "online/PlayFabManager.h"

#include <functional>

#include "core/PrefKeys.h"
#include "online/EmbeddedBackend.h"
#include "online/MistakeReports.h"
#include "online/PostToLeaderboard.h"
#include "online/UILeaderboardItem.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"

namespace tl {

TL_CONTROLLER(PlayFabManager)

namespace {

constexpr int NameLimit = 10;
constexpr int LeaderboardSize = 40;
constexpr std::string_view IdAlphabet = "abcdefghijklmnopqrstuvwxyzQWERTYUIOPASDFGHJKLZXCVBNM0123456789";

std::string TextOf(const Json& object, std::string_view key) {
    if (!object.is_object())
        return "";
    auto it = object.find(std::string(key));
    return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// Outside replies are read without trusting their types.
int Int(const Json& object, std::string_view key, int fallback) {
    if (!object.is_object())
        return fallback;
    auto it = object.find(std::string(key));
    return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

bool Flag(const Json& object, std::string_view key) {
    auto it = object.is_object() ? object.find(std::string(key)) : object.end();
    return object.is_object() && it != object.end() && it->is_boolean() && it->get<bool>();
}

Json Member(const Json& object, std::string_view key) {
    if (!object.is_object())
        return Json();
    auto it = object.find(std::string(key));
    return it == object.end() ? Json() : *it;
}

// The first location's country code of a profile; empty when there is none.
std::string CountryOf(const Json& profile) {
    if (!profile.is_object())
        return "";
    auto locations = profile.find("Locations");
    if (locations == profile.end() || !locations->is_array() || locations->empty())
        return "";
    return TextOf((*locations)[0], "CountryCode");
}

// The stored password; a save without one (a lost keyring) falls back to
// the password every generated account shares.
std::string StoredPassword() {
    if (auto stored = SecretStore::Get().Get(PrefKeys::Password))
        return *stored;
    return Settings::Get("account_password");
}

void StorePassword(const std::string& password) {
    if (auto stored = SecretStore::Get().Set(PrefKeys::Password, password); !stored.HasValue())
        Log::Error("Secrets: " + stored.Error().message);
}

}  // namespace

std::string PlayFabManager::PLAYFAB_GAMEID() { return Settings::Get("backend_title_id"); }

void PlayFabManager::OnCreate() {
    TL_BIND(inputName);
    TL_BIND_LIST(loginItems);
    TL_BIND(loaderName);
    TL_BIND(leaderboardPanel);
    TL_BIND(loadingLeaderboard);
    TL_BIND(unavailableLeaderboard);
    TL_BIND(valueHead);
    tabs = BindObjects("tabs");
    TL_BIND(localNote);
    defaultAvatar = Picture{Setting("defaultAvatar", "flags/0")};
    TL_FIELD(playerID);
    TL_FIELD(_initLoginStarted);
    TL_HANDLER(ShowLeaderboard);
    TL_HANDLER(ShowTournamentLeaderboard);
    TL_HANDLER(ShowDailyLeaderboard);
    TL_HANDLER(HideLeaderboard);
    TL_HANDLER(EnsureLoggedIn);
    TL_HANDLER(ValidateNewAccountCreation);
    Modal::Attach(leaderboardPanel);
    Operation("UpdateName", [this](std::string_view arg) { UpdateName(arg); });
}

void PlayFabManager::OnStart() {
    AfterLoginSteps(false);
    Backend::Get().SetTitleId(PLAYFAB_GAMEID());
    CollectLeaderboardRows();
    auto self = Self();
    Backend::Session().onSessionLost = [self] {
        if (auto* manager = self.Get())
            manager->OnSessionLost();
    };
    // The name field shows the stored name after every scene load, so that
    // leaving it untouched never stores an empty name.
    if (Prefs::HasKey(PrefKeys::PlayerName))
        inputName->SetText(Prefs::GetString(PrefKeys::PlayerName));
    if (Prefs::HasKey(PrefKeys::Registered)) {
        EnsureLoggedIn();
    } else {
        Log::Info("No registered player");
        ValidateNewAccountCreation();
    }
    inputName->characterLimit = NameLimit;
}

void PlayFabManager::AfterLoginSteps(bool login) {
    // Mistake reports made while offline go out with the session.
    if (login) {
        MistakeReports::Flush();
        // A better score kept while the login was pending goes out now.
        if (auto* post = dynamic_cast<PostToLeaderboard*>(FindController("PostToLeaderboard")))
            post->SendUnsent();
    }
    for (Button* b : loginItems)
        b->interactable = login;
    for (Button* b : logoutItems)
        b->interactable = !login;
}

int PlayFabManager::LoginMode() { return Prefs::GetInt(PrefKeys::LoginType, 0); }

void PlayFabManager::SetLoginMode(int mode) {
    Prefs::SetInt(PrefKeys::LoginType, mode);
    Prefs::SaveOrWarn();
}

void PlayFabManager::EnsureLoggedIn() {
    if (Backend::Get().IsClientLoggedIn()) {
        AfterLoginSteps(true);
        return;
    }
    if (_initLoginStarted)
        return;
    _initLoginStarted = true;
    if (LoginMode() != 0) {
        Log::Info("EnsureLoggedIn → fb mode");
        return;
    }
    Log::Info("EnsureLoggedIn → email mode");
    LoginWithEmail(true);
}

void PlayFabManager::LoginWithEmail(bool firstTime) {
    if (Backend::Get().IsClientLoggedIn()) {
        AfterLoginSteps(true);
        return;
    }
    SetLoginMode(0);
    std::string email, password;
    if (firstTime && Prefs::HasKey(PrefKeys::Email)) {
        email = Prefs::GetString(PrefKeys::Email);
        password = StoredPassword();
        inputName->SetText(Prefs::GetString(PrefKeys::PlayerName));
        Log::Info("Login: " + email);
    }
    Json request = {{"TitleId", PLAYFAB_GAMEID()}, {"Email", email}, {"Password", password}};
    auto self = Self();
    Backend::Get().Call("LoginWithEmailAddress", std::move(request),
                        [self, email, password](const BackendReply& reply) {
                            PlayFabManager* manager = self.Get();
                            if (!manager)
                                return;
                            if (!reply.ok) {
                                Log::Info("Email or Password isn't correct " + reply.error.errorMessage);
                                if (reply.error.RejectedCredentials() && Prefs::HasKey(PrefKeys::Registered))
                                    manager->ValidateNewAccountCreation();
                                return;
                            }
                            std::string id = TextOf(reply.data, "PlayFabId");
                            Log::Info("Got PlayFabID: " + id);
                            Prefs::SetString(PrefKeys::Email, email);
                            StorePassword(password);
                            Prefs::SetString(PrefKeys::Id, id);
                            Prefs::SaveOrWarn();
                            if (Flag(reply.data, "NewlyCreated")) {
                                Log::Info("new account");
                                manager->SendToAppmetricaName();
                            } else {
                                Log::Info("existing account");
                            }
                            if (!Prefs::HasKey(PrefKeys::CountryCode))
                                manager->GetCountryCode(id);
                            manager->AfterLoginSteps(true);
                        });
}

void PlayFabManager::ValidateNewAccountCreation() {
    GeneratePlayerName();
    GeneratePlayerID();
    ContinueSignUp();
}

void PlayFabManager::GeneratePlayerName() {
    Prefs::SetString(PrefKeys::PlayerName, "PLAYER" + std::to_string(Random::Range(100, 9999)));
}

void PlayFabManager::GeneratePlayerID() {
    int count = Random::Range(10, 15);
    for (int i = 0; i < count; ++i)
        playerID += IdAlphabet[size_t(Random::Range(0, int(IdAlphabet.size())))];
}

void PlayFabManager::ContinueSignUp() {
    std::string email = playerID + Settings::Get("account_email_suffix");
    std::string password = Settings::Get("account_password");
    std::string name = Prefs::GetString(PrefKeys::PlayerName);
    Json request = {{"TitleId", PLAYFAB_GAMEID()},
                    {"Email", email},
                    {"Password", password},
                    {"RequireBothUsernameAndEmail", false}};
    auto self = Self();
    Backend::Get().Call(
        "RegisterPlayFabUser", std::move(request), [self, email, password, name](const BackendReply& reply) {
            PlayFabManager* manager = self.Get();
            if (!manager || !reply.ok)
                return;  // a failed registration leaves nothing behind; the next start tries again
            Log::Info("Got PlayFabID: " + TextOf(reply.data, "PlayFabId"));
            Prefs::SetString(PrefKeys::Email, email);
            StorePassword(password);
            Prefs::SetInt(PrefKeys::Registered, 1);
            Prefs::SaveOrWarn();
            Backend::Get().Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, [](const BackendReply& r) {
                if (r.ok)
                    Log::Info("Title Display name updated successfully");
                else
                    Log::Info("Title Display name updated error" + r.error.error);
            });
            Json data = {{"Data", {{"TheName", name}}}, {"Permission", "Public"}};
            Backend::Get().Call("UpdateUserData", std::move(data), [self](const BackendReply& r) {
                if (!r.ok) {
                    Log::Info("Data updated error " + r.error.errorMessage);
                    return;
                }
                Log::Info("Data updated successfull ");
                Prefs::SetInt(PrefKeys::Registered, 1);
                if (auto* m = self.Get())
                    m->inputName->SetText(Prefs::GetString(PrefKeys::PlayerName));
            });
            manager->EnsureLoggedIn();
        });
}

void PlayFabManager::UpdateName(std::string_view) {
    std::string name = inputName->text;
    if (name == Prefs::GetString(PrefKeys::PlayerName)) {
        Log::Info("PF: display name unchanged — skip writes");
        return;
    }
    Prefs::SetString(PrefKeys::PlayerName, name);
    if (!Backend::Get().IsClientLoggedIn()) {
        Log::Info("PF: not logged in — name saved locally, server update will be skipped");
        loaderName->Hide();
        return;
    }
    loaderName->Show();
    auto self = Self();
    Backend::Get().Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, [self, name](const BackendReply& reply) {
        PlayFabManager* manager = self.Get();
        if (!manager)
            return;
        if (!reply.ok) {
            Log::Info("Title Display name updated error" + reply.error.error);
            manager->loaderName->Hide();
            return;
        }
        Log::Info("Title Display name updated successfully");
        manager->SendToAppmetricaName();
        Json data = {{"Data", {{"TheName", name}}}, {"Permission", "Public"}};
        Backend::Get().Call("UpdateUserData", std::move(data), [self](const BackendReply& r) {
            PlayFabManager* m = self.Get();
            if (!m)
                return;
            if (!r.ok)
                Log::Info("Data updated error " + r.error.errorMessage);
            m->loaderName->Hide();
        });
    });
}

void PlayFabManager::GetCountryCode(const std::string& playFabId) {
    Json request = {{"PlayFabId", playFabId}, {"ProfileConstraints", {{"ShowLocations", true}}}};
    Backend::Get().Call("GetPlayerProfile", std::move(request), [self = Self()](const BackendReply& reply) {
        if (!self)
            return;
        if (!reply.ok) {
            Log::Error(reply.error.Report());
            return;
        }
        std::string code = CountryOf(Member(reply.data, "PlayerProfile"));
        if (code.empty()) {
            Log::Info("Country code not available");
            return;
        }
        Log::Info("The player's country is: " + code);
        Prefs::SetString(PrefKeys::CountryCode, code);
    });
}

void PlayFabManager::SendToAppmetricaName() {
    Analytics::First().ProfileSet("Player Name", Prefs::GetString(PrefKeys::PlayerName));
}

// A 401 ended the session mid-scene: log in again once, with the stored
// credentials, rather than wait for the next scene load.
void PlayFabManager::OnSessionLost() {
    AfterLoginSteps(false);
    if (_reloginStarted || LoginMode() != 0 || !Prefs::HasKey(PrefKeys::Registered))
        return;
    _reloginStarted = true;
    _initLoginStarted = true;
    LoginWithEmail(true);
}

// ---- The leaderboard view ----

void PlayFabManager::CollectLeaderboardRows() {
    lstLeader.clear();
    std::function<void(Object*)> walk = [&](Object* o) {
        for (auto& child : o->Children()) {
            if (!child->ActiveSelf())
                continue;
            if (auto* row = child->Get<UILeaderboardItem>())
                lstLeader.push_back(row);
            else
                walk(child.get());
        }
    };
    walk(leaderboardPanel);
}

namespace {

// The leaderboard's tabs, in their row: the board each shows and what its
// values are called.
struct LeaderboardTab {
    Board board;
    std::string_view valueKey;
};
constexpr LeaderboardTab Tabs[] = {
    {Board::Classic, "key_leaderboard_balls"},
    {Board::Tournaments, "key_leaderboard_wins"},
    {Board::Daily, "key_leaderboard_streak"},
};

}  // namespace

void PlayFabManager::ShowLeaderboard() { AskLeaderboard(0); }
void PlayFabManager::ShowTournamentLeaderboard() { AskLeaderboard(1); }
void PlayFabManager::ShowDailyLeaderboard() { AskLeaderboard(2); }
void PlayFabManager::HideLeaderboard() { leaderboardPanel->Hide(); }

// The tabs the backend has share the row evenly, as the layout spaces them.
void PlayFabManager::LayOutTabs() {
    std::vector<Object*> shown;
    for (size_t i = 0; i < tabs.size() && i < std::size(Tabs); ++i)
        if (tabs[i]) {
            tabs[i]->SetActive(!PostToLeaderboard::BackendLacks(Tabs[i].board));
            if (tabs[i]->ActiveSelf())
                shown.push_back(tabs[i]);
        }
    constexpr float Row = 960, Gap = 20;
    const float width = shown.empty() ? 0 : (Row - Gap * float(shown.size() - 1)) / float(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        shown[i]->rect.size.x = width;
        shown[i]->rect.pos.x = -Row / 2 + width / 2 + float(i) * (width + Gap);
    }
}

void PlayFabManager::AskLeaderboard(size_t tab) {
    if (!Backend::Get().IsClientLoggedIn())
        return;
    LayOutTabs();
    // A tab hidden since its button was pressed shows the classic board.
    if (tab >= std::size(Tabs) || PostToLeaderboard::BackendLacks(Tabs[tab].board))
        tab = 0;
    const Board board = Tabs[tab].board;
    const std::string_view statistic = PostToLeaderboard::StatisticName(board);
    leaderboardPanel->Show();
    loadingLeaderboard->Show();
    unavailableLeaderboard->Hide();
    valueHead->SetKey(std::string(Tabs[tab].valueKey));
    // The tab shown is lit, the others dimmed.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (auto* image = tabs[i] ? tabs[i]->Get<Image>() : nullptr) {
            const bool selected = i == tab;
            image->picture = {selected ? "ui/btn_green" : "ui/btn_blue"};
            image->color = Color::White(selected ? 1.0f : 0.55f);
        }
    localNote->SetActive(EmbeddedBackend::Running());
    Json request = {
        {"StatisticName", statistic},
        {"StartPosition", 0},
        {"MaxResultsCount", LeaderboardSize},
        {"ProfileConstraints", {{"ShowDisplayName", true}, {"ShowLocations", true}, {"ShowAvatarUrl", true}}}};
    Backend::Get().Call("GetLeaderboard", std::move(request), [self = Self(), board](const BackendReply& reply) {
        PlayFabManager* manager = self.Get();
        if (!reply.ok && reply.error.error == "StatisticNotFound" && board == Board::Daily) {
            // A board this backend lacks: its tab goes, the classic board shows.
            PostToLeaderboard::NoteAnswer(board, false);
            if (manager)
                manager->AskLeaderboard(0);
            return;
        }
        if (!manager)
            return;
        if (!reply.ok) {
            Log::Error(reply.error.errorMessage.empty() ? reply.error.Report() : reply.error.errorMessage);
            manager->unavailableLeaderboard->Show();
            return;
        }
        Json entries = Member(reply.data, "Leaderboard");
        manager->FillLeaderboard(entries.is_array() ? entries : Json::array());
    });
}

void PlayFabManager::FillLeaderboard(const Json& entries) {
    leaderboardItems.assign(entries.begin(), entries.end());
    Log::Info(" Leaderboard count " + std::to_string(leaderboardItems.size()));
    std::string ownId = Prefs::HasKey(PrefKeys::Id) ? Prefs::GetString(PrefKeys::Id) : "";
    size_t shown = 0;
    for (const Json& entry : leaderboardItems) {
        if (shown >= lstLeader.size())
            break;
        std::string code = CountryOf(Member(entry, "Profile"));
        if (code.empty())
            code = "0";
        std::string name = TextOf(entry, "DisplayName");
        if (name.empty())
            name = std::string(CONTESTANT);
        int position = Int(entry, "Position", int(shown));
        int value = Int(entry, "StatValue", 0);
        std::string id = TextOf(entry, "PlayFabId");
        bool own = !ownId.empty() && id == ownId;
        lstLeader[shown]->AssignValues(code, position + 1, name, std::to_string(value), own);
        ++shown;
    }
    // Ranks nobody holds yet stay empty.
    for (size_t k = shown; k < lstLeader.size(); ++k)
        lstLeader[k]->AssignEmpty(int(k) + 1);
    loadingLeaderboard->Hide();
}

}  // namespace tl
