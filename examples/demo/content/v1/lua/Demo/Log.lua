-- The scripts' own lines go to standard output, one line each, marked as theirs.
function Log(text)
  io.stdout:write("[demo] " .. tostring(text) .. "\n")
  io.stdout:flush()
end
