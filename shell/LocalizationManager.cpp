#include "shell/LocalizationManager.h"

#include "core/PrefKeys.h"
#include "data/CsvParser.h"
#include "platform/Device.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"

namespace tl {

TL_CONTROLLER(LocalizationManager)

void LocalizationManager::SetUp() {
    if (auto sheet = Resources::LoadText("localization/Localization"))
        Localization::Load(CsvParser::Parse(*sheet));
    std::string saved = Prefs::HasKey(PrefKeys::SaveLanguage) ? Prefs::GetString(PrefKeys::SaveLanguage) : "";
    Localization::SetLanguage(Localization::ChooseStartLanguage(saved, Device::Language()));
}

}  // namespace tl
