-- The scripts' own lines go to the host's log (print is an info line there), marked as theirs.
function Log(text)
  print("[demo] " .. tostring(text))
end
