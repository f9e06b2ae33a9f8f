-- wrk: LoginWithEmailAddress for random seeded players (password "bench-password").
local players = tonumber(os.getenv("PLAYERS") or "1000")
function request()
  local body = '{"TitleId":"BENCH","Email":"bench' .. math.random(1, players) ..
               '@example.com","Password":"bench-password"}'
  return wrk.format("POST", nil, {["Content-Type"] = "application/json"}, body)
end
