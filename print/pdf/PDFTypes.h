// The enumerations of the PDF writer's interface.
#pragma once

// Which colour SetColor sets.
enum PDFColorType { PDFColorStroke = 0, PDFColorFill = 1, PDFColorBoth = 2 };

// The colour spaces of the writer: device colours, spot colours (Separation) and patterns.
enum PDFColorSpace { PDFGray = 0, PDFRGB = 1, PDFCMYK = 2, PDFSpotColor = 3, PDFPatternColor = 4 };

// The image formats the writer embeds: JPEG only.
enum ImageFormats { ImageJPEG = 0 };
