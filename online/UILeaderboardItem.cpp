#include "online/UILeaderboardItem.h"

#include <cctype>

#include "platform/Log.h"
#include "platform/Object.h"

namespace tl {

TL_CONTROLLER(UILeaderboardItem)

template <class T>
T* UILeaderboardItem::Part(std::string_view name) {
    if (Object* child = GetObject()->Find(name)) {
        if (T* part = child->Get<T>())
            return part;
        return child->AddComponent<T>();
    }
    Log::WarningOnce("Leaderboard: a row has no " + std::string(name));
    _missing.push_back(std::make_unique<Object>(std::string(name)));
    _missing.back()->Hide();
    return _missing.back()->AddComponent<T>();
}

void UILeaderboardItem::OnCreate() {
    countryFlag = Part<Image>("Flag");
    txtName = Part<Text>("Name");
    txtScore = Part<Text>("Score");
    txtRank = Part<Text>("Rank");
    if (Object* highlight = GetObject()->Find("Highlight"))
        bgImage = highlight;
    else
        bgImage = Part<Image>("Highlight")->GetObject();
}

Picture UILeaderboardItem::FlagOf(std::string_view countryCode) {
    std::string path = "flags/";
    for (char c : countryCode)
        path += char(std::tolower(static_cast<unsigned char>(c)));
    return {path};
}

namespace {
// Light on the row's dark glass, navy on the own row's gold.
const Color Navy{0.055f, 0.118f, 0.271f, 1};
const Color Gold{1.0f, 0.827f, 0.302f, 1};  // #FFD34D
}  // namespace

void UILeaderboardItem::AssignValues(const std::string& countryCode, int rank, const std::string& name,
                                     const std::string& score, bool isPlayer) {
    GetObject()->Show();
    countryFlag->picture = FlagOf(countryCode);
    countryFlag->color = Color::White();
    if (rank > 0)
        txtRank->text = std::to_string(rank);
    txtName->text = name;
    txtScore->text = score;
    bgImage->SetActive(isPlayer);
    for (Text* t : {txtRank, txtName, txtScore}) {
        t->shadow = !isPlayer;
        t->color = isPlayer ? Navy : Color::White();
    }
    if (!isPlayer)
        txtScore->color = Gold;
}

void UILeaderboardItem::AssignEmpty(int rank) {
    AssignValues("0", rank, "", "", false);
    countryFlag->color = Color::White(0);
    txtRank->color = Color::White(0.35f);
}

}  // namespace tl
