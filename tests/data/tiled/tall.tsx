<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="tall" tilewidth="32" tileheight="48" spacing="1" tilecount="2" columns="2">
 <image source="tall.png" width="65" height="48"/>
</tileset>
