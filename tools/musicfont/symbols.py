"""The symbol codes of the music font: character map, bitmap origins, names.

CHARMAP[code] is the character (and Unicode code point) of the glyph that draws
symbol `code` in the TrueType face; SYS_ORIGINS[code] is where the reference
point of symbol `code` lies inside its bitmap in the system font (x, y pixels
from the bitmap's top left corner, at the system font's 6 by 2 cell); NAMES
says what each code shows.  The font library carries the same two tables.
"""

CHARMAP = [
    31, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,  # 0
    112, 113, 114, 115, 116, 117, 118, 119, 120, 96, 34, 43, 45, 46, 42, 47,  # 16
    44, 38, 37, 36, 36, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 64,  # 32
    65, 66, 67, 68, 69, 70, 71, 72, 73, 96, 95, 94, 92, 35, 35, 93,  # 48
    91, 39, 78, 79, 80, 81, 85, 84, 83, 82, 86, 138, 137, 129, 130, 58,  # 64
    59, 60, 61, 121, 122, 123, 124, 125, 126, 128, 144, 145, 146, 147, 148, 149,  # 80
    150, 151, 152, 153, 154, 155, 156, 76, 75, 74, 74, 41, 77, 228, 200, 201,  # 96
    202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 219,  # 112
    220, 221, 222, 225, 227, 229, 230, 232, 233, 236, 237, 238, 239, 240, 157, 161,  # 128
    162, 163, 164, 165, 166, 167, 168, 40, 135, 136, 63, 241, 143, 62,  # 144
]

SYS_ORIGINS = [
    (1, 2), (3, 2), (0, 2), (0, 2), (0, 2), (0, 2), (0, 2), (0, 2),  # 0
    (0, 2), (0, 0), (0, 0), (0, 0), (0, 0), (0, 9), (0, 9), (0, 9),  # 8
    (0, 9), (0, 3), (0, 3), (0, 1), (0, 6), (0, 3), (0, 5), (0, 5),  # 16
    (0, 5), (1, 1), (1, 1), (0, 4), (0, 6), (0, 4), (0, 2), (5, 6),  # 24
    (0, 6), (-2, 13), (-2, 8), (-2, 12), (-2, 8), (0, 3), (0, 3), (0, 3),  # 32
    (0, 3), (0, 3), (0, 3), (0, 3), (0, 3), (0, 3), (0, 3), (0, 4),  # 40
    (0, 4), (0, 4), (0, 4), (0, 4), (0, 4), (0, 4), (0, 4), (0, 4),  # 48
    (0, 4), (1, 1), (0, 0), (0, 6), (0, 1), (1, 0), (0, 3), (2, 6),  # 56
    (2, 0), (0, 4), (0, 4), (0, 4), (0, 4), (0, 4), (0, 6), (0, 6),  # 64
    (0, 6), (0, 6), (0, 6), (0, 5), (0, 5), (0, 0), (0, 0), (0, 4),  # 72
    (0, 7), (0, 4), (0, 0), (0, 5), (-2, 6), (0, 0), (0, 0), (0, 5),  # 80
    (0, 5), (0, 5), (0, 1), (0, 2), (0, 1), (0, 1), (0, 4), (0, 4),  # 88
    (0, 3), (0, 3), (0, 1), (0, 0), (0, 0), (0, 0), (0, 8), (0, 8),  # 96
    (0, 6), (0, 10), (0, 6), (0, 2), (0, 5), (0, 5), (0, 8), (0, 8),  # 104
    (0, 8), (0, 8), (0, 8), (0, 8), (0, 8), (0, 8), (0, 8), (0, 8),  # 112
    (0, 8), (0, 8), (0, 8), (0, 8), (0, 8), (0, 8), (0, 8), (0, 5),  # 120
    (0, 8), (0, 8), (0, 8), (0, 5), (0, 3), (0, 8), (0, 5), (0, 8),  # 128
    (0, 8), (0, 4), (0, 7), (0, 7), (0, 7), (0, 7), (0, 1), (0, 0),  # 136
    (0, 0), (0, 0), (0, 0), (0, 8), (0, 8), (0, 8), (0, 8), (-2, 4),  # 144
    (0, 3), (0, 2), (0, 3), (0, 8), (0, 5), (-1, 3),  # 152
]

# Codes that nothing in the system gives a meaning: blank glyphs and blank bitmaps.
BLANK_CODES = {0, 61, 62, 77, 78, 82, 88, 89}

NAMES = {
    1: 'breve head', 2: 'semibreve head', 3: 'minim head', 4: 'black head',
    5: 'diamond breve head', 6: 'diamond semibreve head', 7: 'diamond minim head', 8: 'black diamond head',
    9: '1 flag up', 10: '2 flags up', 11: '3 flags up', 12: '4 flags up',
    13: '1 flag down', 14: '2 flags down', 15: '3 flags down', 16: '4 flags down',
    17: 'breve rest', 18: 'semibreve rest', 19: 'minim rest', 20: 'crotchet rest', 21: 'quaver rest',
    22: 'semiquaver rest', 23: 'demisemiquaver rest', 24: 'hemidemisemiquaver rest',
    25: 'dot', 26: 'double dot', 27: 'sharp', 28: 'flat', 29: 'natural', 30: 'double sharp',
    31: 'double flat', 32: 'double flat (accidental type 6)', 33: 'treble clef', 34: 'bass clef',
    35: 'tenor clef', 36: 'alto clef', 57: 'staccato', 58: 'tenuto', 59: 'accent ^', 60: 'attack accent >',
    63: 'pause above', 64: 'pause below', 65: 'break //',
    66: 'ppp', 67: 'pp', 68: 'p', 69: 'mp', 70: 'mf', 71: 'f', 72: 'ff', 73: 'fff', 74: 'fz',
    75: 'segno', 76: 'coda', 79: 'common time', 80: 'alla breve', 81: 'repeat bar', 83: 'down-bow',
    84: 'up-bow', 85: 'pedal', 86: 'pedal off', 87: 'clef octave 8', 90: 'mordent', 91: 'inverted mordent',
    92: 'turn', 93: 'inverted turn', 94: 'small double flat', 95: 'small flat', 96: 'small natural',
    97: 'small sharp', 98: 'small double sharp', 99: 'grace minim', 100: 'grace crotchet',
    101: 'grace quaver', 102: 'acciaccatura, stem up', 103: 'small treble clef', 104: 'small bass clef',
    105: 'small tenor clef', 106: 'small alto clef', 107: 'cross head', 108: 'trill', 109: 'sus',
    127: 'm', 128: 'diminished circle', 129: 'half-diminished', 130: 'major-seventh triangle', 131: 'plus',
    132: 'minus', 133: 'dim', 134: 'aug', 135: 'maj', 136: 'add', 137: 'chord double sharp',
    138: 'chord sharp', 139: 'chord natural', 140: 'chord flat', 141: 'chord double flat',
    142: 'acciaccatura, stem down', 151: 'percussion clef', 152: 'open mark', 153: 'closed mark',
    154: 'position marker', 155: 'slash', 156: 'arpeggio segment', 157: 'playback control',
}
for _d in range(10):
    NAMES[37 + _d] = 'time digit %d' % _d
    NAMES[47 + _d] = 'small digit %d' % _d
    NAMES[110 + _d] = 'chord digit %d' % _d
for _i in range(4):
    NAMES[143 + _i] = 'grace %d flag%s up' % (_i + 1, 's' if _i else '')
    NAMES[147 + _i] = 'grace %d flag%s down' % (_i + 1, 's' if _i else '')
for _i, _l in enumerate('ABCDEFG'):
    NAMES[120 + _i] = 'chord letter ' + _l
for _c in BLANK_CODES:
    NAMES[_c] = 'blank'

assert len(CHARMAP) == 158 and len(SYS_ORIGINS) == 158 and sorted(NAMES) == list(range(158))
