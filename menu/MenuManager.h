#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/MenuScreens.h"
#include "platform/Animator.h"
#include "platform/Controller.h"
#include "platform/Input.h"

namespace tl {

// Switches between the screens of the main scene: the main menu with its two
// pages, the classic game and result screens, the lives countdown, the
// privacy consent panel and the three mode canvases. When the scene starts it
// either goes on with a tournament in progress or shows the menu, followed by
// an offer that depends on how far the last tournament went.
class MenuManager : public Controller, public MenuScreens {
    TL_CLASS(MenuManager)
public:
    Object* mainScreen = nullptr;
    Object* gameScreen = nullptr;
    Object* resultScreen = nullptr;
    Object* timerScreen = nullptr;
    Object* gdprScreen = nullptr;
    Object* taskScreen = nullptr;
    Animator* mainScreenAnim = nullptr;
    Animator* gameScreenAnim = nullptr;
    Animator* resultScreenAnim = nullptr;
    Object* canvasClassic = nullptr;
    Object* canvasTournament = nullptr;
    Object* canvasTopLeague = nullptr;
    Object* canvasDaily = nullptr;
    Object* menu_1 = nullptr;
    Object* menu_2 = nullptr;
    Object* settingsBtn = nullptr;
    Object* backBtn = nullptr;
    // Stands in for the screens that are not built yet.
    Object* comingSoonScreen = nullptr;

    void StartGame() override;
    void ShowResultScreen() override;
    void BackMenu() override;
    void IdleMenu();
    void ShowModesMenu();
    void ShowTimer() override;
    // A new tournament, played the way the player chose last.
    void StartTournament();
    void StartTopLeague();
    void BackFromTournament() override;
    void BackFromTopLeague();
    void StartDaily();
    void BackFromDaily();
    void ShowOfferAfterTournament();
    void OpenPrivacy();
    void Accept();
    void ShowComingSoon();
    void ClosePanels();

    // One panel at a time at a scene start: the privacy panel first, then
    // the lives countdown; the panels that wait (a new day's bonus, an offer
    // after a tournament) show one after the other on the idle main menu,
    // in the order of `Waiting`.
    void WhenIdle(Waiting panel, std::weak_ptr<void> owner, std::function<void()> show) override;
    // The first page of the menu shows and nothing lies over it.
    bool MenuIdle() const;
    std::weak_ptr<void> Life() const override { return Controller::Life(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void OpenTopLeague();
    void OpenDaily();
    // The tournament's screens, for a new tournament or the next round.
    void OpenTournament();
    struct Request {
        Waiting panel;
        std::weak_ptr<void> owner;
        std::function<void()> show;
    };
    std::vector<Request> _waiting;
    // The scene was loaded after a won final (the champion screen's way back).
    bool _afterChampion = false;
};

}  // namespace tl
