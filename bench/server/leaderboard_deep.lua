-- wrk: GetLeaderboard pages anywhere down a board of PLAYERS (default 100,000), with tickets read from TICKETS.
local tickets = {}
local players = tonumber(os.getenv("PLAYERS") or "100000")
function init(args)
  for line in io.lines(os.getenv("TICKETS")) do tickets[#tickets + 1] = line end
  math.randomseed(os.time() + 7)
end
function request()
  local body = '{"StatisticName":"rating_classic","StartPosition":' .. math.random(0, players - 40) ..
               ',"MaxResultsCount":40,"ProfileConstraints":{"ShowDisplayName":true,"ShowLocations":true}}'
  return wrk.format("POST", nil, {
    ["Content-Type"] = "application/json",
    ["X-Authorization"] = tickets[math.random(#tickets)],
  }, body)
end
