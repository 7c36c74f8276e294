// The programs copied out of the build tree into a folder of their own elsewhere, bin/ and
// share/unconfit/ laid out as the build lays them out: there they read the curve library beside
// themselves, and with the copy's library gone they report it missing rather than read the build
// tree's, which stays in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// The Ione example loaded, the bundled full-penetration family taken, the split after point 3:
// the match's status lines show the family's first curve and the error of the fit to it.
const std::string kMatchKeys = " Oione.dat<Enter>13<Enter>4<Enter>";
const std::string kFirstCurve = "CURENT BETA IS NUMBER  1 =  0.001";

// A copy of the programs and their shared files in a scratch folder: COPY/bin/PROGRAM and
// COPY/share/unconfit/, and COPY/work, where they are run, with the Ione data file.
struct MovedPrograms {
  ScratchDir copy;
  std::string bin = copy.file("bin");
  std::string library = copy.file("share/unconfit");
  std::string work = copy.file("work");
  // pumpfit's drawing module, where the build lays it out beside bin/.
  fs::path pictures =
      fs::path(copy.path) /
      fs::path(PUMPFIT_PICTURES).lexically_relative(fs::path(PUMPFIT).parent_path().parent_path());

  MovedPrograms() {
    fs::create_directories(bin);
    fs::create_directories(library);
    fs::create_directories(work);
    for (const char* program : {UNCONFIT_REPLAY, PUMPFIT}) {
      fs::copy_file(program, fs::path(bin) / fs::path(program).filename());
    }
    fs::copy(BUILD_SHARE_DIR, library, fs::copy_options::recursive);
    fs::create_directories(pictures.parent_path());
    fs::copy_file(PUMPFIT_PICTURES, pictures);
    fs::copy_file(std::string(EXAMPLES_DIR) + "/ione.dat", work + "/ione.dat");
  }
  std::string program(const std::string& name) const { return bin + "/" + name; }
};

ChildRun replay(const std::string& program, const std::string& folder) {
  ChildSetup setup;
  setup.folder = folder;
  return runChild(program, kMatchKeys, setup);
}

ChildRun nearestCurve(const std::string& program, const std::string& folder) {
  ChildSetup setup;
  setup.folder = folder;
  setup.arguments = {"--units", "ft", "--unconfit", "ione-unconfit.dat",
                     std::string(EXAMPLES_DIR) + "/ione.toml"};
  return runChild(program, "", setup);
}

TEST(MovedPrograms, TheReplayReadsTheCurveLibraryBesideItself) {
  const MovedPrograms moved;
  const ChildRun inBuildTree = replay(UNCONFIT_REPLAY, moved.work);
  ASSERT_EQ(inBuildTree.status, 3) << inBuildTree.errors;  // the script ran out in the match
  ASSERT_NE(inBuildTree.output.find(kFirstCurve), std::string::npos) << inBuildTree.output;

  const ChildRun copied = replay(moved.program("unconfit-replay"), moved.work);
  EXPECT_EQ(copied.status, 3) << copied.errors;
  EXPECT_EQ(copied.output, inBuildTree.output);

  // Another family under the name in the copy's library changes the match: the copy is read.
  const std::string family = moved.library + "/curves/SN0001.DAT";
  fs::copy_file(moved.library + "/curves/SN0002.DAT", family, fs::copy_options::overwrite_existing);
  const ChildRun changed = replay(moved.program("unconfit-replay"), moved.work);
  EXPECT_EQ(changed.status, 3) << changed.errors;
  EXPECT_NE(changed.output, inBuildTree.output);
}

TEST(MovedPrograms, WithoutItsLibraryTheReplayFindsNoneAndLooksNowhereElse) {
  const MovedPrograms moved;
  fs::remove_all(moved.copy.file("share"));
  ASSERT_TRUE(fs::exists(std::string(BUILD_SHARE_DIR) + "/curves/SN0001.DAT"));
  const ChildRun run = replay(moved.program("unconfit-replay"), moved.work);
  EXPECT_EQ(run.status, 0) << run.errors;  // the program ended on the fatal report
  EXPECT_NE(run.output.find("READING TYPE CURVE DATA"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("File not found"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(kFirstCurve), std::string::npos) << run.output;
}

TEST(MovedPrograms, PumpfitFindsTheNearestBundledCurveBesideItselfOrSaysWhereItLooked) {
  const MovedPrograms moved;
  const ChildRun found = nearestCurve(moved.program("pumpfit"), moved.work);
  EXPECT_EQ(found.status, 0) << found.errors;
  EXPECT_NE(found.output.find("nearest curve of the bundled family curves/SN0001.DAT"),
            std::string::npos)
      << found.output;

  fs::remove_all(moved.copy.file("share"));
  const ChildRun missing = nearestCurve(moved.program("pumpfit"), moved.work);
  EXPECT_EQ(missing.status, 0) << missing.errors;
  EXPECT_NE(missing.output.find("the bundled type curves cannot be read (" + moved.library +
                                "/curves/SN0001.DAT): File not found"),
            std::string::npos)
      << missing.output;
  EXPECT_EQ(missing.output.find("nearest curve of the bundled family"), std::string::npos);
}

ChildRun plot(const std::string& program, const std::string& folder) {
  ChildSetup setup;
  setup.folder = folder;
  setup.arguments = {"--plot", "ione.png", std::string(EXAMPLES_DIR) + "/ione.toml"};
  return runChild(program, "", setup);
}

TEST(MovedPrograms, PumpfitDrawsWithTheModuleBesideItselfOrSaysItIsMissing) {
  const MovedPrograms moved;
  const ChildRun drawn = plot(moved.program("pumpfit"), moved.work);
  EXPECT_EQ(drawn.status, 0) << drawn.errors;
  EXPECT_TRUE(fs::exists(moved.work + "/ione.png"));
  fs::remove(moved.work + "/ione.png");

  // The build tree's module stays, and is not taken instead; the fit is not run for nothing.
  fs::remove_all(moved.copy.file("lib"));
  ASSERT_TRUE(fs::exists(PUMPFIT_PICTURES));
  const ChildRun missing = plot(moved.program("pumpfit"), moved.work);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.output, "");
  EXPECT_NE(
      missing.errors.find("pumpfit: cannot load the drawing module: " + moved.pictures.string()),
      std::string::npos)
      << missing.errors;
  EXPECT_FALSE(fs::exists(moved.work + "/ione.png"));
  // A run without a picture needs no module.
  const ChildRun text = nearestCurve(moved.program("pumpfit"), moved.work);
  EXPECT_EQ(text.status, 0) << text.errors;
}

}  // namespace
