-- wrk: UpdatePlayerStatistics, one statistic of a random seeded player set to a random value.
local tickets = {}
function init(args)
  for line in io.lines(os.getenv("TICKETS")) do tickets[#tickets + 1] = line end
  math.randomseed(os.time())
end
function request()
  local body = '{"Statistics":[{"StatisticName":"rating_classic","Value":' .. math.random(0, 100000) .. '}]}'
  return wrk.format("POST", nil, {
    ["Content-Type"] = "application/json",
    ["X-Authorization"] = tickets[math.random(#tickets)],
  }, body)
end
