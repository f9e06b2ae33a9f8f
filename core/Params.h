#pragma once
#include <string>

namespace tl {

// The game state shared by the controllers. It lives as long as the process
// and survives reloads of the main scene; only a restart resets it. The
// fields that must outlive a restart are mirrored in the preference store by
// the screens that change them.
struct Params {
    // Life count of a new player and the count the lives countdown restores.
    static constexpr int startLives = 10;

    // Player resources: every change is written through to "Lives", "Money", "Hints".
    static inline int lives = 0;
    static inline int money = 0;
    static inline int hints = 0;

    // Prices and rewards.
    static inline int rewardClassicMode = 3;
    static inline int restoreLivesCost = 100;
    static inline int hintFiftyCost = 50;
    static inline int joeHintCost = 20;
    static inline int topLeaguePrizeMoney = 30;
    static inline int topLeaguePrizeHints = 1;
    static inline int topLeaguePrizeLives = 1;
    static inline int topLeagueRevive = 20;
    static inline int expertImproveCost_1 = 50;
    static inline int expertImproveCost_2 = 100;
    static inline int expertImproveCost_3 = 200;
    static inline int expertImproveCost_4 = 300;
    static inline int expertImproveCost_5 = 500;
    static inline int expertImproveCost_6 = 800;
    static inline int shopLivesCost = 150;
    static inline int shopHintCost = 150;

    // Question table sizes: the rows the question generators draw from.
    // The sizes marked "follows" are content figures: the table's manager sets
    // them to the rows it loaded; the initial value is the shipped count.
    static inline int maxPlayers = 541;  // follows the players table (CsvManager)
    static inline int maxClubs = 120;    // the crests asked about; later rows give career clubs their colours
    static inline int maxCombo = 163;    // follows the career paths (CsvComboManager)
    static inline int maxUniform = 25;
    static inline int maxCountry = 59;  // follows the country table (CsvCountryManager)
    static inline int maxStadium = 60;  // follows the stadiums table (CsvStadiumManager)
    // The winners' tables and their answer pools: content figures that
    // follow their tables as they load (the managers of data/).
    static inline int maxUefa = 70;
    static inline int maxFifa = 22;
    static inline int maxGoldenBall = 68;
    static inline int maxUefaMembers = 34;
    static inline int maxGoldenMembers = 46;
    static inline int maxTopLeague = 180;

    // The question on screen.
    static inline int currentMode = 0;
    static inline int currentCorrectIndex = 0;
    static inline bool guess = false;

    // Progress.
    static inline int currentLeague = 0;
    static inline int currentBalls = 0;
    static inline int needBalls = 0;
    static inline bool isNewLeague = false;
    static inline bool isTimer = false;
    static inline int progressTask_1 = 0;
    static inline int progressTask_2 = 0;
    static inline int dailyRewardDay = 0;

    // The running tournament.
    static inline int tournamentRound = 1;
    static inline int tournamentQuestion = 0;
    static inline std::string tournamentBotName;
    static inline int tournamentBotFlag = 0;
    static inline int tournamentBotScore = 0;
    static inline float tournamentPlayerScore = 0;
    static inline int correctTournamentAnswer = 0;
    static inline bool playerAnswered = false;
    static inline bool tournamentBotAnswered = false;
    static inline bool isTournamentWin = false;
    static inline bool isTournamentEnd = false;
    static inline int tournamentPlayerCount = 32;
    // Played on the relaxed clock, chosen when it began: the whole run keeps it.
    static inline bool tournamentRelaxed = false;

    // Top League.
    static inline int correctTopLeagueAnswer = 0;

    // Offers, rewarded videos, settings.
    static inline int offerCounter = 0;
    static inline int ruletkaOfferCount = 0;
    static inline int adsPlacement = 0;
    static inline bool isVibroOn = false;

    // Reminder texts, by device language (as the localization sheet words them).
    static inline std::string push_1_EN = "New questions are waiting for you!";
    static inline std::string push_2_EN = "New matches are waiting for you!";
    static inline std::string push_1_PT = "Tem novas perguntas à sua espera!";
    static inline std::string push_2_PT = "Novas partidas esperam por você!";
    static inline std::string push_1_ES = "¡Te esperan nuevas preguntas!";
    static inline std::string push_2_ES = "¡Nuevos partidos te están esperando!";
    static inline std::string push_1_DE = "Neue Fragen warten auf dich!";
    static inline std::string push_2_DE = "Neue Spiele warten auf dich!";
    static inline std::string push_1_IT = "Le nuove domande ti aspettano!";
    static inline std::string push_2_IT = "Nuove partite ti aspettano!";
    static inline std::string push_1_RU = "Новые вопросы ждут тебя!";
    static inline std::string push_2_RU = "Новые матчи ждут тебя!";

    // Makes every field reachable by name ("Params.lives") for tests and the test driver.
    static void RegisterFields();
    // Back to the values a fresh process starts with, the initialisers above (for tests).
    static void ResetToInitial();
};

}  // namespace tl
