"""The show's picture sizes, by picture number."""
WIDTHS = (216, 220, 224, 292, 224, 220, 242, 278, 220)
ROWS = 168
SUBJECTS = ("wrecked-walker", "probe", "departure", "camp", "tracks", "landing-site", "ridge",
            "way-out", "strange-sky")
