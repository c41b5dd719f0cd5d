/*
 * Writes a reply and its extra files into a fresh workspace, runs the post-processor there
 * in-process and collects what it left behind. The workspace is deleted on return, so outputs are
 * copied into the PostResult first.
 */
#include "support/post_harness.h"

#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "driver/command_line.h"
#include "postprocess/postprocess.h"
#include "support/workspace.h"

namespace quillo::testing {

void narrow(config::FormatSettings& f) {
  f.rp = 20;
  f.rpa = 6;
  f.rpm = 6;
}

PostResult postprocessText(const std::string& reply, const Tweak& tweak,
                           const std::map<std::string, std::string>& files) {
  Workspace ws;
  ws.write("reply.mpp", reply);
  for (const auto& [name, bytes] : files) ws.write(name, bytes);
  std::FILE* err = std::tmpfile();
  platform::Console console;
  console.errFd = ::fileno(err);
  driver::Program p = driver::makeProgram({"C:\\Q", "reply.mpp"}, console, ws.dir);
  driver::parseCommandLine(p);
  // The tweak comes after parseCommandLine, so it has the last word on the format settings before
  // postprocess reads them.
  if (tweak) tweak(p.settings.format);
  PostResult r;
  r.completed = postprocess::postprocess(p.session, p.files, p.settings);
  // The inputs must come through the run byte for byte unchanged.
  EXPECT_EQ(ws.read("reply.mpp"), reply);
  for (const auto& [name, bytes] : files) EXPECT_EQ(ws.read(name), bytes) << name;
  if (ws.exists("reply.txt")) r.output = ws.read("reply.txt");
  r.errorLogKept = ws.exists("reply.err");
  if (r.errorLogKept) r.errorLog = ws.read("reply.err");
  // Must come before fclose, which deletes a tmpfile.
  r.console = contentsOf(err);
  std::fclose(err);
  return r;
}

}  // namespace quillo::testing
