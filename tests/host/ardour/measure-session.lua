-- Loads the session, plays the dummy sine into the track and prints the track's
-- output peak over one second: with "silence", the first second in which the output
-- stayed below -90 dB (a paired post, muted by its mode), waiting up to 30 s for it, or
-- the last second when it never came; with "signal", the second after 2.5 s of play.
-- The dummy backend now and then pauses longer than the plug-in's block timeout, which
-- unpairs the instances until they pair again: waiting for a quiet second measures the
-- pairing, not when the backend paused. Then saves the session.
-- Arguments: session folder, VST3 folder, "silence" or "signal".
local folder, vst3, expect = arg[1], arg[2], arg[3]
ARDOUR.config():set_plugin_path_vst3(vst3)
-- The meter falls fast (a real meter falls about 13 dB a second): each reading tells the
-- last moments, not a louder one seconds ago.
ARDOUR.config():set_meter_falloff(2000)
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
local s = load_session(folder, "pairing")
assert(s, "no session")
local track = nil
for r in Session:get_routes():iter() do
  if r:name() == "Track" then track = r end
end
assert(track, "no track")
for i = 0, 1 do
  assert(not track:nth_plugin(i):isnil() and not track:nth_plugin(i):to_insert():isnil(), "plug-in " .. i .. " is a stub")
end
track:to_track():monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(2500000)
local window = 20               -- readings 50 ms apart: one second
local limit = expect == "silence" and 600 or window
local readings = {}
local quiet = 0
for k = 1, limit do
  ARDOUR.LuaAPI.usleep(50000)
  local level = track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
  readings[#readings + 1] = level
  if level < -90 then quiet = quiet + 1 else quiet = 0 end
  if expect == "silence" and quiet >= window then
    print(string.format("quiet-after-s %.2f", 2.5 + 0.05 * (k - window)))
    break
  end
end
local peak = -200
for k = math.max(1, #readings - window + 1), #readings do
  if readings[k] > peak then peak = readings[k] end
end
print(string.format("output-peak-db %.1f", peak))
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
Session:save_state("", false, false, false, false, false)
track = nil; s = nil
collectgarbage()
close_session()
