-- Drives MAME's coleco inputs from a plan and takes snapshots, for comparing our controllers with
-- MAME's. The plan (file named by PLAN) has one action a line, "FRAME VERB ARGS", run when that
-- many frames have been completed since the start:
--   select FIELD VALUE       a configuration field of :CTRLSEL ("Port 1 Controller", ...) by value
--   press PORT MASK          hold the digital field MASK (hex) of input port PORT (":SAC_KEYPAD1")
--   release PORT MASK        let it go
--   analog PORT MASK VALUE   set an analog field's value (field:set_value)
--   snap NAME                snapshot into the snapshot directory as NAME.png
--   peek ADDRESS COUNT       print COUNT bytes of the processor's memory from ADDRESS (hex)
--   quit
-- MAME may crash while exiting after quit; the snapshots are written before.
local plan = {}
local last = 0
for line in io.lines(os.getenv("PLAN")) do
  local frame, rest = line:match("^%s*(%d+)%s+(.-)%s*$")
  if frame then
    frame = tonumber(frame)
    plan[frame] = plan[frame] or {}
    table.insert(plan[frame], rest)
    if frame > last then last = frame end
  end
end

local function field(port, mask)
  local p = manager.machine.ioport.ports[port]
  if not p then error("no input port " .. port) end
  for _, f in pairs(p.fields) do
    if f.mask == mask then return f end
  end
  error(string.format("no field %x in %s", mask, port))
end

local function config(name)
  local f = manager.machine.ioport.ports[":CTRLSEL"].fields[name]
  if not f then error("no configuration field " .. name) end
  return f
end

local actions = {
  select = function(args)
    local name, value = args:match("^(.-)%s+(%x+)$")
    config(name).user_value = tonumber(value, 16)
  end,
  press = function(args)
    local port, mask = args:match("^(%S+)%s+(%x+)$")
    field(port, tonumber(mask, 16)):set_value(1)
  end,
  release = function(args)
    local port, mask = args:match("^(%S+)%s+(%x+)$")
    field(port, tonumber(mask, 16)):set_value(0)
  end,
  analog = function(args)
    local port, mask, value = args:match("^(%S+)%s+(%x+)%s+(%-?%d+)$")
    field(port, tonumber(mask, 16)):set_value(tonumber(value))
  end,
  snap = function(args)
    manager.machine.screens[":screen"]:snapshot(args .. ".png")
  end,
  peek = function(args)
    local address, count = args:match("^(%x+)%s+(%d+)$")
    local space = manager.machine.devices[":maincpu"].spaces["program"]
    local bytes = {}
    for i = 0, tonumber(count) - 1 do
      bytes[#bytes + 1] = string.format("%02X", space:read_u8(tonumber(address, 16) + i))
    end
    print(string.format("peek %d %s: %s", manager.machine.screens[":screen"]:frame_number(), address,
                        table.concat(bytes, " ")))
  end,
  quit = function() manager.machine:exit() end,
}

local count = 0
emu.register_frame_done(function()
  count = count + 1
  for _, action in ipairs(plan[count] or {}) do
    local verb, args = action:match("^(%S+)%s*(.*)$")
    local run = actions[verb]
    if not run then error("unknown plan verb " .. verb) end
    run(args)
  end
  if count >= last then manager.machine:exit() end
end)
