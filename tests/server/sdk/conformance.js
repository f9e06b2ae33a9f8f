// The official Node SDK of the hosted backend, unchanged, against touchline-server:
// what the game does on its first start, with the answers checked.
"use strict";

const assert = require("assert");
const PlayFab = require("playfab-sdk/Scripts/PlayFab/PlayFab");
const PlayFabClient = require("playfab-sdk/Scripts/PlayFab/PlayFabClient");

const [baseUrl, titleId] = process.argv.slice(2);
PlayFab.settings.titleId = titleId;
PlayFab.settings.productionUrl = baseUrl; // used as it stands because it starts with "http"

function call(operation, request) {
  return new Promise((resolve, reject) => {
    PlayFabClient[operation](request, (error, result) => {
      if (error) reject(new Error(operation + " failed: " + JSON.stringify(error)));
      else resolve(result);
    });
  });
}

function callExpectingError(operation, request) {
  return new Promise((resolve, reject) => {
    PlayFabClient[operation](request, (error, result) => {
      if (error) resolve(error);
      else reject(new Error(operation + " should have failed: " + JSON.stringify(result)));
    });
  });
}

async function main() {
  const email = "Qw3rTy9UiOp" + Date.now() % 1000 + "@touchline.example";
  const password = "Xk4pL9mN2qR7sT";
  const displayName = "PLAYER" + (100 + Math.floor(Math.random() * 9899));

  const registered = await call("RegisterPlayFabUser", {
    Email: email,
    Password: password,
    RequireBothUsernameAndEmail: false,
  });
  assert.strictEqual(registered.code, 200);
  assert.strictEqual(registered.status, "OK");
  const playFabId = registered.data.PlayFabId;
  assert.match(playFabId, /^[0-9A-F]{16}$/);
  assert.ok(registered.data.SessionTicket.length >= 32);
  assert.strictEqual(typeof registered.data.SettingsForUser.NeedsAttribution, "boolean");
  assert.strictEqual(registered.data.EntityToken.Entity.Id, playFabId);
  assert.ok(PlayFabClient.IsClientLoggedIn(), "the SDK took the session ticket from the registration");

  const login = await call("LoginWithEmailAddress", { Email: email, Password: password });
  assert.strictEqual(login.data.PlayFabId, playFabId);
  assert.strictEqual(login.data.NewlyCreated, false);
  assert.ok(!Number.isNaN(Date.parse(login.data.LastLoginTime)));

  const named = await call("UpdateUserTitleDisplayName", { DisplayName: displayName });
  assert.strictEqual(named.data.DisplayName, displayName);

  const stored = await call("UpdateUserData", { Data: { TheName: displayName }, Permission: "Public" });
  assert.strictEqual(stored.data.DataVersion, 1);

  await call("UpdatePlayerStatistics", { Statistics: [{ StatisticName: "rating_classic", Value: 1234 }] });
  await call("UpdatePlayerStatistics", { Statistics: [{ StatisticName: "rating_tournaments", Value: 3 }] });

  for (const [statistic, value] of [["rating_classic", 1234], ["rating_tournaments", 3]]) {
    const board = await call("GetLeaderboard", {
      StatisticName: statistic,
      StartPosition: 0,
      MaxResultsCount: 40,
      ProfileConstraints: { ShowDisplayName: true, ShowLocations: true, ShowAvatarUrl: true },
    });
    assert.strictEqual(board.data.Leaderboard.length, 1, statistic);
    const row = board.data.Leaderboard[0];
    assert.strictEqual(row.PlayFabId, playFabId);
    assert.strictEqual(row.DisplayName, displayName);
    assert.strictEqual(row.StatValue, value);
    assert.strictEqual(row.Position, 0);
    assert.strictEqual(row.Profile.PlayerId, playFabId);
    assert.strictEqual(row.Profile.Locations[0].CountryCode, "FR");
  }

  const profile = await call("GetPlayerProfile", {
    PlayFabId: playFabId,
    ProfileConstraints: { ShowDisplayName: true, ShowLocations: true },
  });
  assert.strictEqual(profile.data.PlayerProfile.PlayerId, playFabId);
  assert.strictEqual(profile.data.PlayerProfile.DisplayName, displayName);
  assert.strictEqual(profile.data.PlayerProfile.Locations[0].CountryCode, "FR");
  assert.strictEqual(profile.data.PlayerProfile.Locations[0].ContinentCode, "EU");

  const rejected = await callExpectingError("LoginWithEmailAddress", { Email: email, Password: "wrong-password" });
  assert.strictEqual(rejected.error, "InvalidEmailOrPassword");
  assert.strictEqual(rejected.errorCode, 1142);
  const duplicate = await callExpectingError("UpdatePlayerStatistics", {
    Statistics: [{ StatisticName: "gold", Value: 1 }],
  });
  assert.strictEqual(duplicate.error, "StatisticNotFound");

  console.log("playfab-sdk " + PlayFab.sdk_version + " against touchline-server: all checks passed");
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
