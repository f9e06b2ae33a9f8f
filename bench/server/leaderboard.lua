-- wrk: GetLeaderboard, top 40 with profiles, as the game asks, with tickets read from TICKETS.
local tickets = {}
function init(args)
  for line in io.lines(os.getenv("TICKETS")) do tickets[#tickets + 1] = line end
  math.randomseed(os.time() + (args[1] and tonumber(args[1]) or 0))
end
local body = '{"StatisticName":"rating_classic","StartPosition":0,"MaxResultsCount":40,' ..
             '"ProfileConstraints":{"ShowDisplayName":true,"ShowLocations":true,"ShowAvatarUrl":true}}'
function request()
  return wrk.format("POST", nil, {
    ["Content-Type"] = "application/json",
    ["X-Authorization"] = tickets[math.random(#tickets)],
  }, body)
end
