#pragma once
#include <string>
#include <vector>

namespace assetpack {

// One asset kind each: check the source, then write the packed array.
// Arguments follow the sub-command's name on the command line.
void packFont(const std::vector<std::string>& arguments);
void packTextBlockFile(const std::vector<std::string>& arguments);
void packModule(const std::vector<std::string>& arguments);
void packReportFile(const std::vector<std::string>& arguments);
void packPictures(const std::vector<std::string>& arguments);
void packPalette(const std::vector<std::string>& arguments);
void packOpeningArt(const std::vector<std::string>& arguments);
void packCredits(const std::vector<std::string>& arguments);

} // namespace assetpack
