# The show's assets: tools/assetpack checks each source under assets/ and packs
# it into generated/assets/*.cpp, compiled into sarvok_assets. Their
# declarations are gathered in generated/assets/packed.h.

set(SARVOK_ASSETS_DIR ${CMAKE_BINARY_DIR}/generated/assets)
set(SARVOK_ASSET_SOURCES "")
set(SARVOK_ASSET_HEADERS "")

# sarvok_pack_asset(KIND SOURCE SYMBOL [ARGS...]): packs SOURCE (relative to the
# top folder, as its reports name it) into assets::SYMBOL with
# `assetpack KIND [ARGS...] SOURCE SYMBOL OUT_STEM`.
function(sarvok_pack_asset kind source symbol)
  set(out ${SARVOK_ASSETS_DIR}/${symbol})
  add_custom_command(
    OUTPUT ${out}.cpp ${out}.h
    COMMAND assetpack ${kind} ${ARGN} ${source} ${symbol} ${out}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS assetpack ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Packing ${source}"
    VERBATIM)
  set(SARVOK_ASSET_SOURCES ${SARVOK_ASSET_SOURCES} ${out}.cpp PARENT_SCOPE)
  set(SARVOK_ASSET_HEADERS ${SARVOK_ASSET_HEADERS} ${symbol}.h PARENT_SCOPE)
endfunction()

sarvok_pack_asset(font assets/fonts/small_font.png SmallFont small)
sarvok_pack_asset(font assets/fonts/big_font.png BigFont big)
sarvok_pack_asset(textblock assets/text/no_card.txt NoCardMessage)
sarvok_pack_asset(report assets/text/report.txt ReportText)

# The opening scene: its palette (whose first 24 colours the mode set loads),
# pictures, sprite sheets and credits.
sarvok_pack_asset(palette assets/opening/palette.txt OpeningPalette)
sarvok_pack_asset(art assets/opening/title.png TitlePicture title)
sarvok_pack_asset(art assets/opening/ground.png GroundStrip ground)
sarvok_pack_asset(art assets/opening/ground.png GroundBackdrop ground-backdrop)
sarvok_pack_asset(art assets/opening/gunner.png GunnerSprite gunner)
sarvok_pack_asset(art assets/opening/walker.png WalkerImages walker)
sarvok_pack_asset(art assets/opening/flyer.png FlyerSprite flyer)
sarvok_pack_asset(art assets/opening/shots.png ShotImages shots)
sarvok_pack_asset(art assets/opening/explosions.png ExplosionSheet explosions)
sarvok_pack_asset(art assets/opening/sparkles.png SparkleSheet sparkles)
sarvok_pack_asset(credits assets/text/credits.txt CreditsText)

# The tune: the one .xm in assets/music, as assets::Tune.
file(GLOB SARVOK_TUNES RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/assets/music/*.xm)
list(LENGTH SARVOK_TUNES tune_count)
if(NOT tune_count EQUAL 1)
  message(FATAL_ERROR "assets/music: the show carries one tune; found ${tune_count}: ${SARVOK_TUNES}")
endif()
sarvok_pack_asset(module ${SARVOK_TUNES} Tune)

# The report's nine photographs, assets/pictures/<n>-<subject>.png, as
# assets::PictureTable, PicturePalettes and PictureBlock.
file(GLOB SARVOK_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/pictures/*.png)
set(pictures_out ${SARVOK_ASSETS_DIR}/pictures)
add_custom_command(
  OUTPUT ${pictures_out}_table.cpp ${pictures_out}_table.h ${pictures_out}_palettes.cpp
         ${pictures_out}_palettes.h ${pictures_out}_block.cpp ${pictures_out}_block.h
  COMMAND assetpack pictures assets/pictures Picture ${pictures_out}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS assetpack ${SARVOK_PICTURES}
  COMMENT "Packing assets/pictures"
  VERBATIM)
list(APPEND SARVOK_ASSET_SOURCES ${pictures_out}_table.cpp ${pictures_out}_palettes.cpp
  ${pictures_out}_block.cpp)
list(APPEND SARVOK_ASSET_HEADERS pictures_table.h pictures_palettes.h pictures_block.h)

set(packed_header "#pragma once\n// Every packed asset of the show, in namespace assets.\n")
foreach(header ${SARVOK_ASSET_HEADERS})
  string(APPEND packed_header "#include \"assets/${header}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${SARVOK_ASSETS_DIR}/packed.h CONTENT "${packed_header}")

add_library(sarvok_assets STATIC ${SARVOK_ASSET_SOURCES})
target_include_directories(sarvok_assets PUBLIC ${CMAKE_BINARY_DIR}/generated)
target_compile_options(sarvok_assets PRIVATE ${SARVOK_WARNINGS})
