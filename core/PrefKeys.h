#pragma once
#include <string_view>

namespace tl::PrefKeys {

// Every key the game keeps in the preference store. Integer keys read with a
// default; "presence" keys are only tested with has-key (the value is 1).
inline constexpr std::string_view Lives = "Lives";                            // int, default Params::startLives
inline constexpr std::string_view Money = "Money";                            // int, default 0
inline constexpr std::string_view Hints = "Hints";                            // int, default 5
inline constexpr std::string_view League = "League";                          // int 0..14, default 0
inline constexpr std::string_view CurrentBalls = "currentBalls";              // int, default 0
inline constexpr std::string_view LeagueProgress = "leagueProgress";          // float 0..1, default 0
inline constexpr std::string_view ProgressTask_1 = "progressTask_1";          // int, default 0
inline constexpr std::string_view ProgressTask_2 = "progressTask_2";          // int, default 0
inline constexpr std::string_view ProgressTask_3 = "progressTask_3";          // int, only ever deleted
inline constexpr std::string_view TaskCompleted_1 = "taskCompleted_1";        // presence
inline constexpr std::string_view TaskCompleted_2 = "taskCompleted_2";        // presence
inline constexpr std::string_view TaskCompleted_3 = "taskCompleted_3";        // presence
inline constexpr std::string_view CompletedTaskCount = "completedTaskCount";  // int, default 0
inline constexpr std::string_view TournamentWins = "tournamentWins";          // int, default 0
inline constexpr std::string_view TournamentRelaxed = "tournamentRelaxed";    // int 1: relaxed chosen last
inline constexpr std::string_view Stage = "Stage";                            // int, default 1
inline constexpr std::string_view TopLeagueLevel = "TopLeagueLevel";          // int, default 1
inline constexpr std::string_view ExpertPlayers = "expert_players";           // int 0..6, default 0
inline constexpr std::string_view ExpertClubs = "expert_clubs";               // int 0..6, default 0
inline constexpr std::string_view ExpertPuzzle = "expert_puzzle";             // int 0..6, default 0
inline constexpr std::string_view ExpertStadium = "expert_stadium";           // int 0..6, default 0
inline constexpr std::string_view Time = "Time";                              // string: stored moment
inline constexpr std::string_view SecLeft = "SecLeft";                        // string: seconds as a real
inline constexpr std::string_view DailyRewardTime = "DailyRewardTime";        // string: stored moment
inline constexpr std::string_view DailyRewardSecLeft = "DailyRewardSecLeft";  // string: seconds
inline constexpr std::string_view LocalDay = "LocalDay";                      // int: days since 1970-01-01, local
inline constexpr std::string_view LocalDayTime = "LocalDayTime";              // string: stored moment
inline constexpr std::string_view LocalDaySecLeft = "LocalDaySecLeft";        // string: seconds to the day's end
inline constexpr std::string_view DailyRewardDay = "DailyRewardDay";          // int, default 0
inline constexpr std::string_view DailyRewardPending =
    "DailyRewardPending";                                           // int 1 while a counted day waits for its claim
inline constexpr std::string_view SoundOff = "soundOff";            // presence
inline constexpr std::string_view VibroOff = "vibroOff";            // presence
inline constexpr std::string_view RemindersOff = "remindersOff";    // presence
inline constexpr std::string_view MusicVolume = "musicVolume";      // float 0..1, 1 when absent
inline constexpr std::string_view EffectsVolume = "effectsVolume";  // float 0..1, 1 when absent
// The accessibility settings: reduce motion and reading aloud are on while
// their keys are present, the kit questions are asked while theirs is absent.
inline constexpr std::string_view ReduceMotion = "reduceMotion";        // presence
inline constexpr std::string_view KitQuestionsOff = "kitQuestionsOff";  // presence
inline constexpr std::string_view NarrationOn = "narrationOn";          // presence
// The help a new player meets, each shown once and present once seen: the
// classic mode's coach marks on the first question, and the first-time card
// of each other mode before its first play.
inline constexpr std::string_view TutorialDone = "tutorialDone";              // presence
inline constexpr std::string_view CardTournamentSeen = "cardTournamentSeen";  // presence
inline constexpr std::string_view CardTopLeagueSeen = "cardTopLeagueSeen";    // presence
inline constexpr std::string_view CardDailySeen = "cardDailySeen";            // presence
inline constexpr std::string_view SaveLanguage = "SaveLanguage";              // string: language name
inline constexpr std::string_view GdprAccept = "gdpr_accept";                 // int 1
inline constexpr std::string_view GdprOn = "gdpr_on";                         // int 1
inline constexpr std::string_view Registered = "Registered";                  // presence
inline constexpr std::string_view Email = "Email";                            // string
inline constexpr std::string_view Password = "password";                      // kept in protected storage, not here
inline constexpr std::string_view PlayerName = "PlayerName";                  // string
inline constexpr std::string_view LoginType = "LOGIN_TYPE";                   // int, default 0
inline constexpr std::string_view Id = "id";                                  // string: backend player id
inline constexpr std::string_view CountryCode = "countryCode";                // string: two-letter code
inline constexpr std::string_view LastSentRatingClassic = "pf_last_sent_rating_classic";  // int
inline constexpr std::string_view ReportOutbox = "report_outbox";  // string: JSON array of reports not yet sent
inline constexpr std::string_view LastSentRatingTournaments = "pf_last_sent_rating_tournaments";  // int
inline constexpr std::string_view LastSentRatingDaily = "pf_last_sent_rating_daily";              // int
// The title id of a backend that answered that it has no daily puzzle
// statistic; its leaderboard tab stays hidden there.
inline constexpr std::string_view LacksRatingDaily = "pf_lacks_rating_daily";  // string
// The question decks (modes/questions/Deck.h), each a string of what it has
// dealt: kinds 1 and 3, 2, 4, 5, 6, 7, 8, 9, 10, 11 and the Top League.
inline constexpr std::string_view DeckPlayers = "deck_players";
inline constexpr std::string_view DeckClubs = "deck_clubs";
inline constexpr std::string_view DeckCombos = "deck_combos";
inline constexpr std::string_view DeckKits = "deck_kits";
inline constexpr std::string_view DeckPlayerCountries = "deck_player_countries";
inline constexpr std::string_view DeckClubCountries = "deck_club_countries";
inline constexpr std::string_view DeckStadiums = "deck_stadiums";
inline constexpr std::string_view DeckEuropeanCups = "deck_european_cups";
inline constexpr std::string_view DeckWorldCups = "deck_world_cups";
inline constexpr std::string_view DeckGoldenBalls = "deck_golden_balls";
inline constexpr std::string_view DeckTopLeague = "deck_topleague";
// The best value of each statistic not yet sent (a wait or a missing login held it back).
inline constexpr std::string_view UnsentRatingClassic = "pf_unsent_rating_classic";          // int
inline constexpr std::string_view UnsentRatingTournaments = "pf_unsent_rating_tournaments";  // int
inline constexpr std::string_view UnsentRatingDaily = "pf_unsent_rating_daily";              // int
// The player's statistics (economy/Statistics.h), each a comma-separated list
// of whole numbers: the kinds' rows (met, right at the first try; kinds 1 to
// 11, then the Top League), the classic run (current, best), each tournament
// table (entered, round it stands in or 0, out in rounds 1 to 5, finals won,
// right answers, their seconds left), the Top League's best level, and the
// days (played, run, best run, the last day played, its 30 days of right
// answers, the oldest first).
inline constexpr std::string_view StatsRows = "stats_rows";
inline constexpr std::string_view StatsClassic = "stats_classic";
inline constexpr std::string_view StatsTournament = "stats_tournament";
inline constexpr std::string_view StatsTournamentRelaxed = "stats_tournament_relaxed";
inline constexpr std::string_view StatsTopLeague = "stats_topleague";
inline constexpr std::string_view StatsDays = "stats_days";
// The daily puzzle, by the local day it belongs to (days since 1970-01-01
// after the prefix): its guesses, English names one a line, and its outcome
// ("solved" or "lost"); the run of days solved, the last day solved and the
// best run.
inline constexpr std::string_view DailyPuzzleGuesses = "daily_puzzle_guesses_";        // string per day
inline constexpr std::string_view DailyPuzzleOutcome = "daily_puzzle_outcome_";        // string per day
inline constexpr std::string_view DailyPuzzleStreak = "daily_puzzle_streak";           // int, default 0
inline constexpr std::string_view DailyPuzzleLastSolved = "daily_puzzle_last_solved";  // int day, default -1
inline constexpr std::string_view DailyPuzzleBestStreak = "daily_puzzle_best_streak";  // int, default 0

// The controls: the keys the player chose (platform/Controls' stored form,
// a line per key; absent while every key is its default), the controller's
// A and B swapped, and how little the stick must be pushed to move the focus.
inline constexpr std::string_view KeyBindings = "keyBindings";            // string
inline constexpr std::string_view PadSwapAB = "padSwapAB";                // presence
inline constexpr std::string_view StickSensitivity = "stickSensitivity";  // float 0..1, 0.5 when absent

}  // namespace tl::PrefKeys
